// The writers of the output formats that Qt draws, provided to the output table by the GUI part.
// The GUI application object they need is created at the first sheet drawn, so that a run that
// fails before (a missing data file) never starts one.
#pragma once

#include "painting/qt_drawing.h"

#include <optional>

namespace monit12 {

class GuiOutputs
{
public:
    // argc and argv must outlive the object, as Qt requires.
    GuiOutputs(int &argc, char **argv);
    ~GuiOutputs();
    GuiOutputs(const GuiOutputs &) = delete;
    GuiOutputs &operator=(const GuiOutputs &) = delete;

    // Creates the GUI application object unless there is one.
    void startDrawing();

private:
    int &m_argc;
    char **m_argv;
    std::optional<QtDrawing> m_drawing;
};

} // namespace monit12
