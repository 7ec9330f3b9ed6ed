#pragma once

#include "ui/FormBase.h"

class LabeledEdit;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// Form7: an e-mail with PDF attachments from the plant's sending account. The buyer data
// sheet fills the subject, the text and the attachment list and shows the window; the
// user picks the recipient from email.txt (or types one) and sends.
class PdfMailWindow : public FormBase {
    Q_OBJECT
public:
    explicit PdfMailWindow(AppContext& ctx);

    // What an opener sets.
    void setSubject(const QString& subject);
    void setBody(const QString& text);
    void addAttachment(const QString& path);
    QStringList attachments() const;

    // Reloads the address list from email.txt. A recipient the user chose or typed
    // stays; otherwise the first address is selected.
    void reloadAddresses();

protected:
    void onActivated() override;
    // The recipient counts as not chosen again.
    void resetState() override;

private:
    void buildUi();
    void showSettings();
    void pickAttachment();
    void send();

    LabeledEdit* m_fromAddress;
    LabeledEdit* m_fromName;
    LabeledEdit* m_server;
    LabeledEdit* m_port;
    LabeledEdit* m_password;
    QComboBox* m_recipients;
    QPushButton* m_settingsButton;
    LabeledEdit* m_subject;
    QPushButton* m_addButton;
    QPushButton* m_clearButton;
    QTreeWidget* m_attachmentList;
    QPlainTextEdit* m_body;
    QPushButton* m_sendButton;
    bool m_recipientChosen = false;
};
