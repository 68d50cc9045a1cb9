# Compiles a file into the program as bytes:
#   std::span<const unsigned char> <symbol>();
#
# embed_file(<input> <symbol> <output variable>) adds the build step and puts
# the generated source's path in the variable. Run as a script
# (cmake -DINPUT= -DOUTPUT= -DSYMBOL= -P EmbedFile.cmake) it writes that source.
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ ${INPUT} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  get_filename_component(name ${INPUT} NAME)
  file(WRITE ${OUTPUT}
    "// Generated from ${name}. Do not edit.\n"
    "#include <span>\n"
    "namespace quorix {\n"
    "namespace { const unsigned char bytes[] = {${bytes}}; }\n"
    "std::span<const unsigned char> ${SYMBOL}() { return bytes; }\n"
    "}  // namespace quorix\n")
  return()
endif()

set(QUORIX_EMBED_FILE_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(embed_file input symbol output_variable)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol} -P ${QUORIX_EMBED_FILE_SCRIPT}
    DEPENDS ${input} ${QUORIX_EMBED_FILE_SCRIPT}
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  set(${output_variable} ${output} PARENT_SCOPE)
endfunction()
