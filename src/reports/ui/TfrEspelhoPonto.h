#pragma once
// "Espelho de Ponto": the timesheet of the current employee or of the
// employees of the filter frame over a period (the attendance period when
// shown), previewed, printed or saved as PDF. Printing and the PDF file get
// the pages employee after employee, never all at once.
#include "payroll/ui/MonthOutputWindow.h"
#include "reports/Espelho.h"

class QPushButton;

class TfrEspelhoPonto : public MonthOutputWindow {
    Q_OBJECT
public:
    explicit TfrEspelhoPonto(TDmPonto &ponto, QWidget *parent = nullptr);

    QPushButton *btVisualizar, *btImprimir, *btPdf, *btFechar;

    void btVisualizarClick();
    void btImprimirClick();
    void btPdfClick();

    // The options of a run from the window's choices.
    EspelhoOptions options() const;

    // Printing asks for the printer first; tests and tools replace the question.
    std::function<bool(class QPrinter &)> escolheImpressora;

private:
    // Runs the timesheet into a sink with the hourglass and the progress bar;
    // false when it could not run (a message was shown).
    bool runInto(ReportPageSink &sink);
};
