# The statement form: templates laid out, filling, the rendered sheets and the document.
monit12_add_test(test_statement_form
    SOURCES
        test_statement_main.cpp
        test_statement_support.cpp
        test_statement_templates.cpp
        test_statement_filling.cpp
        test_statement_sheets.cpp
        test_statement_document.cpp
        test_statement_renderings.cpp
        test_statement_layout.cpp
        test_statement_advances.cpp
        test_statement_pdf_words.cpp
    LIBS monit12_statement monit12_test_support)
monit12_add_test(test_statement_captions
    SOURCES test_statement_captions.cpp
    LIBS monit12_statement monit12_test_support)
