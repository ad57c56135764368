# Generates the rules file for vendor ids of every width and checks udev's spelling of them:
# four lower-case hex digits, zero-padded.
include(${SOURCE_DIR}/cmake/udev_rules.cmake)

foreach(case "0x0C45=0c45" "0x1=0001" "0xABCD=abcd" "4660=1234" "0xffff=ffff")
  string(REPLACE "=" ";" parts "${case}")
  list(GET parts 0 input)
  list(GET parts 1 expected)
  tq58n_udev_vendor_hex("${input}" got)
  if(NOT got STREQUAL expected)
    message(FATAL_ERROR "vendor ${input}: got '${got}', expected '${expected}'")
  endif()
endforeach()

foreach(bad "0x10000" "-1" "0xZZ" "" "12ab")
  tq58n_udev_vendor_hex("${bad}" got)
  if(NOT got STREQUAL "")
    message(FATAL_ERROR "vendor '${bad}' was accepted as '${got}'")
  endif()
endforeach()

set(output ${WORK_DIR}/udev-check.rules)
tq58n_write_udev_rules("0x1" ${SOURCE_DIR}/src/platform/linux/udev_rules.in ${output})
file(STRINGS ${output} hidraw REGEX "^KERNEL==\"hidraw")
if(NOT hidraw STREQUAL "KERNEL==\"hidraw*\", SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"0001\", TAG+=\"uaccess\"")
  message(FATAL_ERROR "unexpected hidraw rule: ${hidraw}")
endif()
