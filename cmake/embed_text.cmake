# Writes OUTPUT, a C++ file that defines the character array NAME (namespace
# trimbay) holding the text of INPUT, byte for byte.
file(READ ${INPUT} text)
string(FIND "${text}" ")text\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw string's closing sequence")
endif()
file(WRITE ${OUTPUT} "// Made from ${INPUT} at build time.\nnamespace trimbay {\nextern const char ${NAME}[];\nconst char ${NAME}[] = R\"text(")
file(APPEND ${OUTPUT} "${text}")
file(APPEND ${OUTPUT} ")text\";\n}  // namespace trimbay\n")
