# Writes the default window icon (a PNG) as a C++ byte array.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}
  "// Generated from icons/16x16.png. Do not edit.\n"
  "#include \"platform/window_icon.h\"\n"
  "namespace quorix {\n"
  "namespace { const unsigned char png[] = {${bytes}}; }\n"
  "std::span<const unsigned char> window_icon_png() { return png; }\n"
  "}  // namespace quorix\n")
