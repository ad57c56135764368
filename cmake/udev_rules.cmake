# The udev rules file that lets the user at the machine's seat open the mouse's nodes. Its
# vendor id comes from the same build option as discovery's, so the two cannot disagree. It
# matches vendor and product id: the maker's controller sits in many keyboards and webcams too,
# whose raw reports (a keyboard's keystrokes) must stay closed to the seat's programs.

# Sets out_var to a USB id as udev's ATTRS{idVendor} and ATTRS{idProduct} show it (four
# lower-case hex digits), or to an empty string when the value is not a 16-bit number.
function(tq58n_udev_id_hex id out_var)
  set(${out_var} "" PARENT_SCOPE)
  if(NOT id MATCHES "^(0[xX][0-9a-fA-F]+|[0-9]+)$")
    return()
  endif()
  math(EXPR value "${id}")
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

# The rule line that opens one product's hidraw nodes (feature reports, the vendor collection's
# input reports) and hiddev node (the identity string) to the seat's user. tq58nctl list prints
# the same line for a product it finds closed (platform::udevRuleLine).
function(tq58n_udev_rule_line vendor_hex product_hex out_var)
  set(${out_var}
      "KERNEL==\"hidraw*|hiddev*\", SUBSYSTEM==\"hidraw|usbmisc\", ATTRS{idVendor}==\"${vendor_hex}\", ATTRS{idProduct}==\"${product_hex}\", TAG+=\"uaccess\""
      PARENT_SCOPE)
endfunction()

# Writes the rules file for vendor_id and the product ids (a list) from template to output.
function(tq58n_write_udev_rules vendor_id product_ids template output)
  tq58n_udev_id_hex("${vendor_id}" vendor)
  if(vendor STREQUAL "")
    message(FATAL_ERROR "TQ58N_MAKER_VENDOR_ID must be a 16-bit number, not '${vendor_id}'")
  endif()
  set(seen "")
  set(TQ58N_UDEV_PRODUCT_LINES "")
  foreach(product_id IN LISTS product_ids)
    tq58n_udev_id_hex("${product_id}" product)
    if(product STREQUAL "")
      message(FATAL_ERROR "Product ids must be 16-bit numbers, not '${product_id}'")
    endif()
    list(FIND seen ${product} known)
    if(NOT known EQUAL -1)
      continue()
    endif()
    list(APPEND seen ${product})
    tq58n_udev_rule_line(${vendor} ${product} line)
    string(APPEND TQ58N_UDEV_PRODUCT_LINES "${line}\n")
  endforeach()
  if(seen STREQUAL "")
    message(FATAL_ERROR "The udev rules need at least one product id")
  endif()
  # The mouse's boot loader, as a firmware upgrade that did not finish leaves the mouse: the
  # controller maker's own ids (SONiX 0c45:7300, whatever the mouse's vendor id), so that the
  # upgrade can be finished without root rights. Only that product: other SONiX devices stay
  # closed.
  list(FIND seen 7300 boot_loader_listed)
  if(NOT (vendor STREQUAL "0c45" AND NOT boot_loader_listed EQUAL -1))
    tq58n_udev_rule_line(0c45 7300 line)
    string(APPEND TQ58N_UDEV_PRODUCT_LINES "${line}\n")
  endif()
  configure_file("${template}" "${output}" @ONLY)
endfunction()

# Run as a script (cmake -DVENDOR=... -DPRODUCTS=... -DTEMPLATE=... -DOUTPUT=... -P
# udev_rules.cmake) it writes one file, so that tests can generate rules for other ids.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  tq58n_write_udev_rules("${VENDOR}" "${PRODUCTS}" "${TEMPLATE}" "${OUTPUT}")
endif()
