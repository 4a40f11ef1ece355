# mv_embed_resource(<target> TYPE <type> NAME <name> FILE <path>)
#   Links a file into an executable as a resource of the given type (the
#   engine mounts type "PAK" at start-up). The bytes are pulled in with
#   .incbin; a generated registrar hands them to Platform::RegisterResource
#   before main runs. Add it to executables, not to libraries: the linker
#   would drop an unreferenced registrar from a static library.
function(mv_embed_resource target)
  cmake_parse_arguments(ARG "" "TYPE;NAME;FILE" "" ${ARGN})
  string(MAKE_C_IDENTIFIER "${target}_${ARG_TYPE}_${ARG_NAME}" id)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/embed)
  set(asm ${dir}/${id}.S)
  set(cpp ${dir}/${id}.cpp)
  file(WRITE ${asm}
"    .section .rodata
    .balign 16
    .global mv_res_${id}_begin
    .global mv_res_${id}_end
mv_res_${id}_begin:
    .incbin \"${ARG_FILE}\"
mv_res_${id}_end:
    .byte 0
    .section .note.GNU-stack,\"\",@progbits
")
  file(WRITE ${cpp}
"#include \"platform/resources.h\"
extern \"C\" const char mv_res_${id}_begin[], mv_res_${id}_end[];
namespace {
struct Registrar {
  Registrar() {
    Platform::RegisterResource(\"${ARG_TYPE}\", \"${ARG_NAME}\", mv_res_${id}_begin,
                               size_t(mv_res_${id}_end - mv_res_${id}_begin));
  }
} registrar;
}
")
  set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${ARG_FILE})
  target_sources(${target} PRIVATE ${asm} ${cpp})
  target_link_libraries(${target} PRIVATE mv_platform)
endfunction()
