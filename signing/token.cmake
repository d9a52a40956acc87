# Signing keys kept on PKCS#11 tokens, and the modules and tokens the system offers for them.
find_package(OpenSSL 3 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(P11KIT REQUIRED IMPORTED_TARGET p11-kit-1)

add_library(monit12_token_key STATIC
    ${CMAKE_CURRENT_LIST_DIR}/pkcs11_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pkcs11_result.cpp
    ${CMAKE_CURRENT_LIST_DIR}/registered_modules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/token_key.cpp
    ${CMAKE_CURRENT_LIST_DIR}/token_login.cpp
    ${CMAKE_CURRENT_LIST_DIR}/token_session.cpp
    ${CMAKE_CURRENT_LIST_DIR}/token_slots.cpp)
target_include_directories(monit12_token_key PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(monit12_token_key
    PUBLIC OpenSSL::Crypto PkgConfig::P11KIT ${CMAKE_DL_LIBS} PRIVATE monit12_warnings)
