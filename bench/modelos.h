#pragma once
// Benchmarks copy their databases from the tests' templates: a run without them (or without the
// private cluster) says so and how to make them, and stops.
#include <cstdio>
#include <exception>

#include "tests/support/erp_database.h"

namespace korva::bench {

inline bool modelos_prontos(const char* programa) {
    try {
        if (test::cluster_scalar("SELECT count(*) FROM pg_database WHERE datname IN "
                                 "('korva_tpl', 'korva_tpl_demo') AND datistemplate") == "2")
            return true;
        std::fprintf(stderr,
                     "%s: faltam os modelos de teste korva_tpl e korva_tpl_demo; faça-os com "
                     "scripts/erpdb templates\n",
                     programa);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", programa, e.what());
    }
    return false;
}

}  // namespace korva::bench
