# The udev rules file that lets the user at the machine's seat open the mouse's nodes. Its
# vendor id comes from the same build option as discovery's, so the two cannot disagree.

# Sets out_var to the vendor id as udev's ATTRS{idVendor} shows it (four lower-case hex digits),
# or to an empty string when the value is not a 16-bit number.
function(tq58n_udev_vendor_hex vendor_id out_var)
  set(${out_var} "" PARENT_SCOPE)
  if(NOT vendor_id MATCHES "^(0[xX][0-9a-fA-F]+|[0-9]+)$")
    return()
  endif()
  math(EXPR value "${vendor_id}")
  if(value LESS 0 OR value GREATER 65535)
    return()
  endif()
  math(EXPR hex "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex}" 2 -1 digits)
  string(TOLOWER "${digits}" digits)
  string(LENGTH "${digits}" length)
  while(length LESS 4)
    string(PREPEND digits "0")
    math(EXPR length "${length} + 1")
  endwhile()
  set(${out_var} "${digits}" PARENT_SCOPE)
endfunction()

# Writes the rules file for vendor_id from template to output.
function(tq58n_write_udev_rules vendor_id template output)
  tq58n_udev_vendor_hex("${vendor_id}" TQ58N_UDEV_VENDOR)
  if(TQ58N_UDEV_VENDOR STREQUAL "")
    message(FATAL_ERROR "TQ58N_MAKER_VENDOR_ID must be a 16-bit number, not '${vendor_id}'")
  endif()
  configure_file("${template}" "${output}" @ONLY)
endfunction()

# Run as a script (cmake -DVENDOR=... -DTEMPLATE=... -DOUTPUT=... -P udev_rules.cmake) it writes
# one file, so that tests can generate rules for other vendor ids.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  tq58n_write_udev_rules("${VENDOR}" "${TEMPLATE}" "${OUTPUT}")
endif()
