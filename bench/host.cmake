if(TARGET korva-host AND TARGET korva-module AND TARGET platform-ui-qt AND TARGET korva-test-support)
    korva_bench(bench-host-janela SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_janela.cpp
        DEPS korva-test-support)
    target_compile_definitions(bench-host-janela PRIVATE
        KORVA_HOST_PATH="$<TARGET_FILE:korva-host>")
    add_dependencies(bench-host-janela korva-host korva-module)
endif()
