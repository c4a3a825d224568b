#pragma once
// The server's side of a station test: a connection of the test's own, as another program on
// the server, and the station's session killed by the server, at once or once it waits on a
// lock.
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace korva::shipping::testing {

struct Outra {
    explicit Outra(const std::string& conninfo) : c(PQconnectdb(conninfo.c_str())) {}
    ~Outra() { PQfinish(c); }
    Outra(const Outra&) = delete;
    Outra& operator=(const Outra&) = delete;
    // The first value of the first row, or empty.
    std::string exec(const std::string& sql) {
        PGresult* r = PQexec(c, sql.c_str());
        std::string v = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            ADD_FAILURE() << sql << ": " << PQerrorMessage(c);
        PQclear(r);
        return v;
    }
    PGconn* c;
};

// Terminates the backend `pid` now, as the server's administrator does, and waits (about 10 s
// at most) until the server has let it go. True once it is gone.
inline bool TerminaSessao(const std::string& conninfo, int pid) {
    using namespace std::chrono_literals;
    Outra adm(conninfo);
    adm.exec("SELECT pg_terminate_backend(" + std::to_string(pid) + ")");
    const std::string viva =
        "SELECT count(*) FROM pg_stat_activity WHERE pid = " + std::to_string(pid);
    for (int i = 0; i < 2000; ++i) {
        if (adm.exec(viva) == "0") return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// Terminates the backend `pid` as soon as it waits on a lock (after about 10 s at most), from
// a thread of its own; `espera` joins it.
class MorteDaSessao {
public:
    MorteDaSessao(const std::string& conninfo, int pid)
        : servidor_([this, conninfo, pid] {
              using namespace std::chrono_literals;
              Outra adm(conninfo);
              const std::string espera =
                  "SELECT count(*) FROM pg_stat_activity WHERE pid = " + std::to_string(pid) +
                  " AND wait_event_type = 'Lock'";
              for (int i = 0; i < 2000 && adm.exec(espera) != "1"; ++i)
                  std::this_thread::sleep_for(5ms);
              adm.exec("SELECT pg_terminate_backend(" + std::to_string(pid) + ")");
              morta_ = true;
          }) {}
    ~MorteDaSessao() {
        if (servidor_.joinable()) servidor_.join();
    }
    MorteDaSessao(const MorteDaSessao&) = delete;
    MorteDaSessao& operator=(const MorteDaSessao&) = delete;
    // True once the session was terminated.
    bool espera() {
        if (servidor_.joinable()) servidor_.join();
        return morta_;
    }

private:
    std::atomic<bool> morta_{false};
    std::thread servidor_;
};

}  // namespace korva::shipping::testing
