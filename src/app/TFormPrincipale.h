#pragma once

#include <QMainWindow>
#include <QString>
#include <QUrl>

#include <functional>

class HttpClient;
class QMdiArea;
class TADOQuery;
class TForm;

namespace Ui {
class TFormPrincipale;
}

// Set by the first showing of the main window, kept for the whole run.
extern QString MachineId;     // this computer's identifier, or FallbackMachineId
extern QString LatestVersion; // as the update server answered; Version when the check failed
extern QString DownloadUrl;   // as the update server answered

// The multiple-document main window: its menu opens the list windows as
// children, runs the maintenance command and ends the run. Its first showing
// checks for a newer program and brings the database schema up to date.
class TFormPrincipale : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr const char *Version = "0.3.0 Beta";
    // Sent to the update server by computers that have no identifier.
    static constexpr const char *FallbackMachineId = "73052918460";
    // The maker's update server; VELMORIA_UPDATE_HOST (host[:port]) takes
    // its place.
    static constexpr const char *UpdateHost = "www.velmoria.example";
    static constexpr const char *UpdatePath = "/velmoria/velmoriaapi.php";
    // The server answers a version text or an address; anything longer is
    // not an answer to take.
    static constexpr int MaxUpdateAnswerBytes = 4096;

    explicit TFormPrincipale(QWidget *parent = nullptr);
    ~TFormPrincipale() override;

    QMdiArea *mdiArea() const;
    QAction *menuAction(const QString &name) const;

    HttpClient *IdHTTP;
    TADOQuery *ADOQryVerificaDatabase;

    QString GetIdFromMachine();
    // Asks the update server for the latest version and the download
    // address; a failure (an empty or over-long answer among them) leaves
    // LatestVersion at Version. Always true.
    bool GetDataFromServer();
    // Reads the schema version and runs the upgrade steps that apply; a
    // failure is reported and closes the window, which ends the run.
    void VerificaAggiornaDatabase();
    void EseguiSQLAggiornamento(const QString &versione, const QString &nomefile);

    // Where the upgrade scripts lie: the folder "upgrade" beside the program.
    static QString upgradeFolder();

    // Opens the people list unless it is open already; true when it was
    // created and shown.
    bool ListaPersone();
    // The knowledge list and the knowledge groups, in the same way.
    bool ListaConoscenze();
    bool ListaGruppi();
    // The job-role list, in the same way.
    bool ListaMansioni();
    // The list of every course, found by its caption: when it is open it is
    // restored and brought to the front instead.
    bool ListaCorsi();

public slots:
    void Info1Click();
    void AggiornaConoscenzeAddetti1Click();
    void Esci1Click();
    void Persone1Click();
    void Conoscenze1Click();
    void Gruppi1Click();
    void Mansioni1Click();
    void Corsi1Click();
    void StampeGlobali1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual void FormShow();

private:
    void offerNewVersion();
    QUrl updateRequest(const QString &query) const;
    QString updateAnswer(const QString &query);
    bool openListOnce(const QString &componentName, const std::function<TForm *()> &create);
    bool showNewList(const std::function<TForm *()> &create);
    void bindMenu();
    void fillWindowList();
    void enableWindowList();

    Ui::TFormPrincipale *ui;
    bool m_shownOnce = false;
};

extern TFormPrincipale *FormPrincipale;
