// korva-sql [--db CONNINFO] [-p NAME=VALUE]... [FILE]   (korva-sql --help explains)
// Runs Oracle SQL statements through the database layer in autocommit and prints their rows.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/oracle/rewrite.h"
#include "tools/sql/output.h"
#include "tools/sql/script.h"

namespace {

const char* kUsage =
    "uso: korva-sql [--db CONEXAO] [-p NOME=VALOR]... [ARQUIVO]\n"
    "Roda SQL Oracle pela camada de banco do módulo, em autocommit, e imprime as linhas\n"
    "separadas por tabulação (erros ORA- na saída de erros).\n"
    "  --db CONEXAO   conexão libpq com usuário e senha (padrão: $KORVA_DB)\n"
    "  -p NOME=VALOR  valor do parâmetro :NOME (pode repetir)\n"
    "  ARQUIVO        o script (padrão, ou \"-\": a entrada); cada comando termina em ';',\n"
    "                 um bloco BEGIN ... END; numa linha só com '/'\n"
    "  -h, --help     mostra este texto\n";

// A command line the tool refuses: one line with the reason, exit 2.
int refuse(const std::string& reason) {
    // Returns the exit status so that main can refuse and leave in one statement.
    std::cerr << "korva-sql: " << reason << " (korva-sql --help)\n";
    return 2;
}

// The header line is printed even when the result has no rows.
void print_rows(const korva::db::Result& r) {
    for (int c = 0; c < r.columns(); ++c)
        std::cout << (c ? "\t" : "") << korva::db::oracle::oracle_column_name(r.column_name(c));
    std::cout << '\n';
    for (int row = 0; row < r.rows(); ++row) {
        for (int c = 0; c < r.columns(); ++c) {
            if (c) std::cout << '\t';
            // A NULL prints as nothing, but its tab is already out, so later columns keep their
            // position.
            if (!r.is_null(row, c))
                std::cout << korva::tools::format_field(r.column_type(c), r.text(row, c));
        }
        std::cout << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string conninfo;
    // The environment is read before the arguments, so a --db on the command line replaces it.
    if (const char* env = std::getenv("KORVA_DB")) conninfo = env;
    std::vector<std::pair<std::string, std::string>> values;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            // Help leaves before the connection check, so it works with no database configured.
            return 0;
        } else if ((a == "--db" || a == "-p") && i + 1 >= argc) {
            // Tested before the two branches that consume argv[++i]; without it, a final -p would
            // build a string from the null pointer at argv[argc].
            return refuse(a + " pede um valor");
        } else if (a == "--db") {
            conninfo = argv[++i];
        } else if (a == "-p") {
            std::string nv = argv[++i];
            size_t eq = nv.find('=');
            // Only the first '=' splits: "A=b=c" gives the name A and the value "b=c", and "A="
            // gives an empty value. An empty name is refused.
            if (eq == std::string::npos || eq == 0)
                return refuse("-p pede NOME=VALOR: \"" + nv + "\"");
            values.emplace_back(nv.substr(0, eq), nv.substr(eq + 1));
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            // A lone "-" passes this test and lands in file, which later selects standard input.
            return refuse("opção desconhecida: " + a);
        } else if (file.empty()) {
            file = a;
        } else {
            return refuse("um só arquivo de comandos: " + a);
        }
    }
    if (conninfo.empty()) return refuse("falta a conexão com o banco: --db CONEXAO ou KORVA_DB");

    std::vector<std::string> statements;
    // Parallel to statements: lines[i] belongs to statements[i], and the error report below relies
    // on it.
    std::vector<int> lines;
    if (file.empty() || file == "-") {
        statements = korva::tools::split_script(std::cin, &lines);
    } else {
        std::ifstream in(file);
        if (!in) {
            std::cerr << "korva-sql: não foi possível ler " << file << '\n';
            return 2;
        }
        statements = korva::tools::split_script(in, &lines);
    }

    // Opened only after the script is read, so an unreadable file exits with 2 before any
    // connection is attempted; a failed connection exits with 1.
    std::unique_ptr<korva::db::Connection> conn;
    try {
        conn = korva::db::Connection::open(conninfo);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    // One set of parameters, bound as strings, serves the whole script.
    korva::db::Params params;
    for (const auto& [name, value] : values)
        params.add(name).set_as_string(value);

    int status = 0;
    for (size_t i = 0; i < statements.size(); ++i) {
        const std::string& sql = statements[i];
        // The try sits inside the loop, so a failing statement does not stop the ones after it;
        // status stays 1 even if they succeed.
        try {
            korva::db::Result r = conn->execute(sql, params);
            if (r && r.has_rows()) print_rows(r);
            std::cout.flush();
        } catch (const std::exception& e) {
            // Pushes out rows still buffered, so they come before the error when both streams
            // share a terminal.
            std::cout.flush();
            // The statement that failed, by the line it begins on.
            std::cerr << "linha " << lines[i] << ": " << e.what() << '\n';
            status = 1;
        }
    }
    return status;
}
