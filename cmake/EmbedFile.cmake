# Script mode: writes OUT, a C++ source holding the bytes of IN as data_<IDENT>.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}" "// Generated; do not edit.\n#include <cstddef>\nnamespace res {\n"
  "extern const unsigned char data_${IDENT}[];\nextern const std::size_t size_${IDENT};\n"
  "const unsigned char data_${IDENT}[] = {\n${bytes}0x00};\n"
  "const std::size_t size_${IDENT} = ${size};\n}\n")
