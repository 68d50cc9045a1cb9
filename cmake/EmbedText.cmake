# Writes a text file as a C++ raw string: const char* <SYMBOL>().
file(READ ${INPUT} text)
file(WRITE ${OUTPUT}
  "// Generated from ${NAME}. Do not edit.\n"
  "namespace quorix {\n"
  "const char* ${SYMBOL}() {\n  return R\"QUORIX_EMBED(${text})QUORIX_EMBED\";\n}\n"
  "}  // namespace quorix\n")
