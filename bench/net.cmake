korva_bench(bench-net SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_soap_json.cpp DEPS platform-net)
