korva_bench(banking-bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/banking_codigo_barra.cpp DEPS banking)
korva_bench(banking-cnab-bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/banking_cnab.cpp DEPS banking)
korva_bench(banking-slip-bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/banking_slip_pdf.cpp DEPS banking-slips)
