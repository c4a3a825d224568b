korva_bench(bench-report SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_render.cpp DEPS platform-report)
