# Keys on PKCS#11 tokens: SoftHSM2 tokens made per test from the test PKI,
# and a fake module for what SoftHSM2 never reports.
add_library(monit12_softhsm_token STATIC ${CMAKE_CURRENT_LIST_DIR}/softhsm_token.cpp)
target_include_directories(monit12_softhsm_token PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(monit12_softhsm_token PRIVATE MONIT12_TEST_PKI_DIR="${MONIT12_TEST_PKI_DIR}")
target_link_libraries(monit12_softhsm_token PRIVATE monit12_warnings)
add_dependencies(monit12_softhsm_token monit12_test_pki)

find_package(PkgConfig REQUIRED)
pkg_check_modules(P11KIT REQUIRED IMPORTED_TARGET p11-kit-1)
add_library(monit12_fake_pkcs11 MODULE ${CMAKE_CURRENT_LIST_DIR}/fake_pkcs11_module.cpp)
target_link_libraries(monit12_fake_pkcs11 PRIVATE PkgConfig::P11KIT monit12_warnings)
set_target_properties(monit12_fake_pkcs11 PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden)

monit12_add_test(test_token_key SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_token_key.cpp
    LIBS monit12_signing monit12_softhsm_token)

monit12_add_test(test_token_login
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_token_login.cpp LIBS monit12_signing PkgConfig::P11KIT)
target_compile_definitions(test_token_login
    PRIVATE MONIT12_FAKE_PKCS11_MODULE="$<TARGET_FILE:monit12_fake_pkcs11>")
add_dependencies(test_token_login monit12_fake_pkcs11)

monit12_add_test(test_token_choice SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_token_choice.cpp
    LIBS monit12_signing monit12_softhsm_token)
