if(TARGET shipping-station AND TARGET korva-test-support)
    korva_bench(bench-shipping-leitura SOURCES ${CMAKE_CURRENT_LIST_DIR}/shipping_leitura.cpp
        ${CMAKE_CURRENT_LIST_DIR}/estacao_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/delaying_proxy.cpp
        DEPS shipping-station korva-test-support PkgConfig::PQ)
endif()
if(TARGET shipping-station AND TARGET korva-test-support)
    korva_bench(bench-shipping-estacoes SOURCES ${CMAKE_CURRENT_LIST_DIR}/shipping_estacoes.cpp
        ${CMAKE_CURRENT_LIST_DIR}/estacao_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/delaying_proxy.cpp
        DEPS shipping-station korva-test-support PkgConfig::PQ)
endif()
if(TARGET shipping-station AND TARGET korva-test-support)
    korva_bench(bench-shipping-pallet SOURCES ${CMAKE_CURRENT_LIST_DIR}/shipping_pallet.cpp
        ${CMAKE_CURRENT_LIST_DIR}/estacao_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/delaying_proxy.cpp
        DEPS shipping-station korva-test-support PkgConfig::PQ)
endif()
if(TARGET shipping-station AND TARGET korva-test-support)
    korva_bench(bench-shipping-label SOURCES ${CMAKE_CURRENT_LIST_DIR}/shipping_label.cpp
        ${CMAKE_CURRENT_LIST_DIR}/estacao_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/delaying_proxy.cpp
        DEPS shipping-station korva-test-support korva-test-temp PkgConfig::PQ)
endif()
