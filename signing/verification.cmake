# Checking signed PDFs: standard C++, OpenSSL and qpdf, no Qt.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
add_library(monit12_signature_check STATIC
    ${PROJECT_SOURCE_DIR}/signing/byte_range_check.cpp
    ${PROJECT_SOURCE_DIR}/signing/certificate_trust.cpp
    ${PROJECT_SOURCE_DIR}/signing/cms_check.cpp
    ${PROJECT_SOURCE_DIR}/signing/pdf_date.cpp
    ${PROJECT_SOURCE_DIR}/signing/revision_changes.cpp
    ${PROJECT_SOURCE_DIR}/signing/revision_roles.cpp
    ${PROJECT_SOURCE_DIR}/signing/signature_report_text.cpp
    ${PROJECT_SOURCE_DIR}/signing/signature_timestamp.cpp
    ${PROJECT_SOURCE_DIR}/signing/signature_verification.cpp
    ${PROJECT_SOURCE_DIR}/signing/signer_identity.cpp)
target_include_directories(monit12_signature_check PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(monit12_signature_check
    PUBLIC OpenSSL::Crypto PRIVATE PkgConfig::QPDF monit12_warnings)
# qpdf's shared pointers are std::shared_ptr; its old holder type is not used here.
target_compile_definitions(monit12_signature_check PRIVATE POINTERHOLDER_TRANSITION=4)
