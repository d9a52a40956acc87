/*
 * Registers the PNG writer for the object's lifetime through a file-wide pointer, so only one
 * GuiOutputs can serve at a time; the first PNG written creates the drawing object, and later ones
 * reuse it.
 */
#include "app/gui/gui_outputs.h"

#include "export/output_formats.h"
#include "export/png_export.h"

namespace monit12 {

namespace {

GuiOutputs *g_outputs = nullptr;

void writePng(const OutputFormat &, const LaidOutDocument &document, const StatementCaptions &,
    const OutputPlace &place)
{
    g_outputs->startDrawing();
    writeStatementPngs(document, place.path, place.dpi);
}

} // namespace

GuiOutputs::GuiOutputs(int &argc, char **argv)
    : m_argc(argc)
    , m_argv(argv)
{
    g_outputs = this;
    provideOutputWriter(OutputKind::Png, writePng);
}

GuiOutputs::~GuiOutputs()
{
    provideOutputWriter(OutputKind::Png, nullptr);
    g_outputs = nullptr;
}

void GuiOutputs::startDrawing()
{
    if (!m_drawing)
        m_drawing.emplace(m_argc, m_argv);
}

} // namespace monit12
