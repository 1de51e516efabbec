#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// The small dialog of a table import: 浏览 picks a text file, 确定 accepts
// only a path picked that way. The path box is read-only: it shows the path
// that will be imported and takes no typing.
class CTableFileInputDlg : public QDialog {
    Q_OBJECT
public:
    QString GetFilePath() const { return m_strFilePath; }
    int TemplateId() const { return m_templateId; }

    QLineEdit* m_editPath = nullptr; // 1407
    QString m_strFilePath;

public slots:
    void OnBrowse();        // 1409 浏览
    void accept() override; // 1 确定

protected:
    struct Look {
        int templateId;
        QString caption;
        // Places in dialog units: edit, 浏览, the 文件路径 static.
        QPoint edit;
        QPoint browse;
        QPoint label;
        QString tip; // empty: none
    };
    CTableFileInputDlg(const Look& look, QWidget* parent);

private:
    int m_templateId;
};

// 支付系统行号表导入 (dialog 397), for system/roleid.txt.
class CFileInputDlg : public CTableFileInputDlg {
    Q_OBJECT
public:
    explicit CFileInputDlg(QWidget* parent = nullptr);
};

// 供应链会员代码表导入 (dialog 421), for system/vipcode.txt.
class CFileNewInputDlg : public CTableFileInputDlg {
    Q_OBJECT
public:
    explicit CFileNewInputDlg(QWidget* parent = nullptr);
};
