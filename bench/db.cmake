korva_bench(bench-db SOURCES ${CMAKE_CURRENT_LIST_DIR}/db_query.cpp DEPS platform-db PkgConfig::PQ
    korva-test-support)
