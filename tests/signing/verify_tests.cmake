# Checking signed PDFs: the library on files signed with the openssl command, and --verify.
add_library(monit12_signed_pdf_fixtures STATIC ${CMAKE_CURRENT_LIST_DIR}/signed_pdf_fixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/timestamp_token_fixture.cpp)
target_include_directories(monit12_signed_pdf_fixtures PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(monit12_signed_pdf_fixtures
    PRIVATE MONIT12_TEST_PKI_DIR="${MONIT12_TEST_PKI_DIR}")
target_link_libraries(monit12_signed_pdf_fixtures PRIVATE OpenSSL::Crypto monit12_warnings)
add_dependencies(monit12_signed_pdf_fixtures monit12_test_pki)

monit12_add_test(test_signature_verification
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_signature_verification.cpp
        ${CMAKE_CURRENT_LIST_DIR}/test_signer_identity.cpp ${CMAKE_CURRENT_LIST_DIR}/test_pdf_date.cpp
    LIBS monit12_signing monit12_signed_pdf_fixtures)

monit12_add_test(test_verify_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_verify_run.cpp
    LIBS Qt6::Core monit12_test_support monit12_signed_pdf_fixtures LABELS e2e)
target_compile_definitions(test_verify_run PRIVATE MONIT12_BINARY="$<TARGET_FILE:monit12>")
add_dependencies(test_verify_run monit12)
