korva_bench(bench-peripherals SOURCES ${CMAKE_CURRENT_LIST_DIR}/balanca_parser.cpp
    DEPS peripherals korva-scale-sim-lib)
