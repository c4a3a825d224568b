if(TARGET shipping-station AND TARGET korva-test-support)
    korva_bench(bench-shipping-leitura SOURCES ${CMAKE_CURRENT_LIST_DIR}/shipping_leitura.cpp
        DEPS shipping-station korva-test-support PkgConfig::PQ)
endif()
