// korva-sql --db CONNINFO [-p NAME=VALUE]... [FILE]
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

int usage() {
    std::cerr << "usage: korva-sql --db CONNINFO [-p NAME=VALUE]... [FILE]\n"
                 "       (CONNINFO defaults to $KORVA_DB)\n";
    return 2;
}

void print_rows(const korva::db::Result& r) {
    for (int c = 0; c < r.columns(); ++c)
        std::cout << (c ? "\t" : "") << korva::db::oracle::oracle_column_name(r.column_name(c));
    std::cout << '\n';
    for (int row = 0; row < r.rows(); ++row) {
        for (int c = 0; c < r.columns(); ++c) {
            if (c) std::cout << '\t';
            if (!r.is_null(row, c))
                std::cout << korva::tools::format_field(r.column_type(c), r.text(row, c));
        }
        std::cout << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string conninfo;
    if (const char* env = std::getenv("KORVA_DB")) conninfo = env;
    std::vector<std::pair<std::string, std::string>> values;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--db" && i + 1 < argc) {
            conninfo = argv[++i];
        } else if (a == "-p" && i + 1 < argc) {
            std::string nv = argv[++i];
            size_t eq = nv.find('=');
            if (eq == std::string::npos || eq == 0) return usage();
            values.emplace_back(nv.substr(0, eq), nv.substr(eq + 1));
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return usage();
        } else if (file.empty()) {
            file = a;
        } else {
            return usage();
        }
    }
    if (conninfo.empty()) return usage();

    std::vector<std::string> statements;
    if (file.empty() || file == "-") {
        statements = korva::tools::split_script(std::cin);
    } else {
        std::ifstream in(file);
        if (!in) {
            std::cerr << "korva-sql: cannot read " << file << '\n';
            return 2;
        }
        statements = korva::tools::split_script(in);
    }

    std::unique_ptr<korva::db::Connection> conn;
    try {
        conn = korva::db::Connection::open(conninfo);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    korva::db::Params params;
    for (const auto& [name, value] : values)
        params.add(name).set_as_string(value);

    int status = 0;
    for (const std::string& sql : statements) {
        try {
            korva::db::Result r = conn->execute(sql, params);
            if (r && r.has_rows()) print_rows(r);
            std::cout.flush();
        } catch (const std::exception& e) {
            std::cout.flush();
            std::cerr << e.what() << '\n';
            status = 1;
        }
    }
    return status;
}
