#pragma once

#include "ui/FormBase.h"

class LabeledEdit;
class QPlainTextEdit;
class QPushButton;

// Form41: sends the TRACES notice of a foreign delivery as a plain UTF-8 e-mail. The
// intake writes the notice into Memo1 and shows the window; "Elküld" sends it once per
// showing.
class TracesMailWindow : public FormBase {
    Q_OBJECT
public:
    explicit TracesMailWindow(AppContext& ctx);

    // The notice to send, one text line per line.
    void setNotice(const QStringList& lines);

protected:
    void onActivated() override;
    void onClosed() override;
    bool event(QEvent* event) override;

private:
    void buildUi();
    void send();
    void closeWindow();

    QPlainTextEdit* m_body;
    LabeledEdit* m_fromAddress;
    LabeledEdit* m_fromName;
    LabeledEdit* m_recipients;
    LabeledEdit* m_subject;
    QPushButton* m_sendButton;
    QPushButton* m_closeButton;
    // The window lost the focus to one of its own message boxes: coming back from it is
    // not a new showing, so a sent notice stays sent.
    bool m_backFromOwnDialog = false;
};
