# The Oracle dialect: the rewriter alone, then the module's SQL on a real database.
korva_test(platform-db-oracle-rewrite-tests LABEL platform-db
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/oracle_rewrite_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/oracle_rewrite_generated_test.cpp
    DEPS platform-db-oracle)
korva_test(platform-db-oracle-tests LABEL platform-db DB
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/oracle_db_fixture.cpp
            ${CMAKE_CURRENT_LIST_DIR}/oracle_corpus_test.cpp
    DEPS platform-db korva-sql-script)
korva_test(platform-db-oracle-tool-tests LABEL platform-db DB
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/oracle_korva_sql_test.cpp
    DEPS korva-sql-script korva-test-files)
target_compile_definitions(platform-db-oracle-tool-tests PRIVATE
    KORVA_SQL_BIN="$<TARGET_FILE:korva-sql>")
add_dependencies(platform-db-oracle-tool-tests korva-sql)
