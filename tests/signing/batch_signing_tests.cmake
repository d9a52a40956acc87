# A --batch that signs: the worker's key against the run's signing service over a socket pair,
# and whole signing batches of the built program with keys from files and tokens.
monit12_add_test(test_remote_signing_key
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_remote_signing_key.cpp
    LIBS monit12_batch monit12_signing_test_support)

monit12_add_test(test_batch_signing
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_batch_signing.cpp
        ${PROJECT_SOURCE_DIR}/tests/batch/batch_test_support.cpp
    LIBS Qt6::Core monit12_data_generator monit12_test_support monit12_signing_test_support
        monit12_softhsm_token PkgConfig::P11KIT
    LABELS e2e)
target_compile_definitions(test_batch_signing PRIVATE MONIT12_BINARY="$<TARGET_FILE:monit12>"
    MONIT12_FAKE_PKCS11_MODULE="$<TARGET_FILE:monit12_fake_pkcs11>")
add_dependencies(test_batch_signing monit12 monit12_fake_pkcs11)
