// What drawing laid-out sheets with Qt's writers (PNG images, Qt's PDF writer) needs and laying
// them out does not: a GUI application object, on the offscreen platform unless the user chose
// one, that sees only the statement's font files. Runs create it only around such drawing.
#pragma once

#include <memory>

class QGuiApplication;

namespace monit12 {

class QtDrawing
{
public:
    // argc and argv must outlive the object, as Qt requires.
    QtDrawing(int &argc, char **argv);
    ~QtDrawing();
    QtDrawing(const QtDrawing &) = delete;
    QtDrawing &operator=(const QtDrawing &) = delete;

private:
    std::unique_ptr<QGuiApplication> m_application;
};

} // namespace monit12
