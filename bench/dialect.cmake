# The Oracle dialect's cost: rewriting (first time and cached) and a one-row select through the
# database layer against the same select on raw libpq.
korva_bench(bench-dialect SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialect_rewrite.cpp
    DEPS platform-db korva-test-support)
