# cmake -DADDRESS=... -P cmake/check_web_address.cmake
# Exits with an error when the URL opener would refuse ADDRESS; for the tests.
include(${CMAKE_CURRENT_LIST_DIR}/WebAddress.cmake)
burstrun_check_web_address(ADDRESS "${ADDRESS}")
