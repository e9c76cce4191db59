#pragma once

#include <QMainWindow>

#include <functional>

class QMdiArea;
class TForm;

namespace Ui {
class TFormPrincipale;
}

// The multiple-document main window: its menu opens the list windows as
// children, runs the maintenance command and ends the run.
class TFormPrincipale : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr const char *Version = "0.3.0 Beta";

    explicit TFormPrincipale(QWidget *parent = nullptr);
    ~TFormPrincipale() override;

    QMdiArea *mdiArea() const;
    QAction *menuAction(const QString &name) const;

public slots:
    void AggiornaConoscenzeAddetti1Click();
    void Esci1Click();

protected:
    void showEvent(QShowEvent *event) override;
    virtual void FormShow();

private:
    bool openListOnce(const QString &componentName, const std::function<TForm *()> &create);
    void bindMenu();
    void fillWindowList();

    Ui::TFormPrincipale *ui;
    bool m_shownOnce = false;
};

extern TFormPrincipale *FormPrincipale;
