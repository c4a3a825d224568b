if(TARGET shipping-station AND TARGET korva-test-support)
    korva_bench(bench-shipping-leitura SOURCES ${CMAKE_CURRENT_LIST_DIR}/shipping_leitura.cpp
        ${CMAKE_CURRENT_LIST_DIR}/delaying_proxy.cpp
        DEPS shipping-station korva-test-support PkgConfig::PQ)
endif()
