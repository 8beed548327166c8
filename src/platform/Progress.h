#pragma once
// The progress controls a caller hands to long table work (check, repair,
// restructure): a bar and a status label, each optional. Windows adapt a
// QProgressBar and a QLabel; the command line writes to stderr.
#include <QString>

class ProgressBar {
public:
    virtual ~ProgressBar() = default;
    virtual void setVisible(bool) {}
    // 0..100; the implementation repaints and lets pending window messages run.
    virtual void setPosition(int percent) = 0;
};

class StatusLabel {
public:
    virtual ~StatusLabel() = default;
    virtual void setVisible(bool) {}
    virtual void setText(const QString &text) = 0;
};
