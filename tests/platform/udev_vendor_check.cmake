# Generates the rules file for USB ids of every width and checks udev's spelling of them (four
# lower-case hex digits, zero-padded), and that every active line names vendor and product.
include(${SOURCE_DIR}/cmake/udev_rules.cmake)

foreach(case "0x0C45=0c45" "0x1=0001" "0xABCD=abcd" "4660=1234" "0xffff=ffff")
  string(REPLACE "=" ";" parts "${case}")
  list(GET parts 0 input)
  list(GET parts 1 expected)
  tq58n_udev_id_hex("${input}" got)
  if(NOT got STREQUAL expected)
    message(FATAL_ERROR "id ${input}: got '${got}', expected '${expected}'")
  endif()
endforeach()

foreach(bad "0x10000" "-1" "0xZZ" "" "12ab")
  tq58n_udev_id_hex("${bad}" got)
  if(NOT got STREQUAL "")
    message(FATAL_ERROR "id '${bad}' was accepted as '${got}'")
  endif()
endforeach()

# Two products, one of them given twice in other spellings: one line each, in the given order,
# then the boot loader's line (the controller maker's vendor id).
set(output ${WORK_DIR}/udev-check.rules)
tq58n_write_udev_rules("0x1" "0x00D5;0xABC;213" ${SOURCE_DIR}/src/platform/linux/udev_rules.in
                       ${output})
file(STRINGS ${output} lines REGEX "^[^#]")
set(expected
    "KERNEL==\"hidraw*|hiddev*\", SUBSYSTEM==\"hidraw|usbmisc\", ATTRS{idVendor}==\"0001\", ATTRS{idProduct}==\"00d5\", TAG+=\"uaccess\""
    "KERNEL==\"hidraw*|hiddev*\", SUBSYSTEM==\"hidraw|usbmisc\", ATTRS{idVendor}==\"0001\", ATTRS{idProduct}==\"0abc\", TAG+=\"uaccess\""
    "KERNEL==\"hidraw*|hiddev*\", SUBSYSTEM==\"hidraw|usbmisc\", ATTRS{idVendor}==\"0c45\", ATTRS{idProduct}==\"7300\", TAG+=\"uaccess\"")
if(NOT lines STREQUAL expected)
  message(FATAL_ERROR "unexpected rules:\n${lines}")
endif()

# With the controller maker's vendor id and the boot loader among the products, its line is not
# written twice.
tq58n_write_udev_rules("0x0C45" "0x00D5;0x7300" ${SOURCE_DIR}/src/platform/linux/udev_rules.in
                       ${output})
file(STRINGS ${output} lines REGEX "^[^#]")
list(LENGTH lines count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "the boot loader's line is written twice:\n${lines}")
endif()
