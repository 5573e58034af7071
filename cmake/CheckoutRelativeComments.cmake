# Run as a script (cmake -D file=... -D checkout=... -P): takes the checkout's folder out of the
# paths a generated source names, so that the source reads the same in every checkout.
file(READ "${file}" text)
string(REPLACE "${checkout}/" "" relative "${text}")
if(NOT relative STREQUAL text)
  file(WRITE "${file}" "${relative}")
endif()
