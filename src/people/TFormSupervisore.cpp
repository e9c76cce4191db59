#include "TFormSupervisore.h"

#include "ui_TFormSupervisore.h"

namespace {

PersonLinkSpec supervisoreWindowSetup()
{
    PersonLinkSpec setup;
    setup.window = {QStringLiteral("Inserimento Nuovo Supervisore"), QStringLiteral("Scheda Supervisore: "),
                    QStringLiteral("FormPersona"), QStringLiteral("ADOQrySupervisoriPersone")};
    setup.linkTable = QStringLiteral("supervisori");
    setup.linkTableName = QStringLiteral("ADOTabSupervisore");
    setup.linkSourceName = QStringLiteral("DSSupervisore");
    setup.otherColumn = QStringLiteral("idsupervisore");
    setup.reciprocalTable = QStringLiteral("sottoposti");
    setup.reciprocalTableName = QStringLiteral("ADOTabSottoposti");
    setup.reciprocalColumn = QStringLiteral("idsottoposto");
    setup.missingOtherMessage = QStringLiteral("Necessario inserire un supervisore");
    return setup;
}

} // namespace

TFormSupervisore::TFormSupervisore(QObject *AOwner, qlonglong idSupervisore, bool bNuovo, const QString &idpers,
                                   const QString &cognome, const QString &nome, const QString &cognomesup,
                                   const QString &nomesup)
    : PersonLinkWindow(AOwner, QStringLiteral("FormSupervisore"), supervisoreWindowSetup(), idpers, cognome, nome),
      ADOTabSupervisore(m_link),
      DSSupervisore(m_linkSource),
      ADOTabSottoposti(m_reciprocal),
      ui(new Ui::TFormSupervisore)
{
    ui->setupUi(this);
    bindParts(m_link, m_linkSource, ui->EditCognomeNome, ui->BtnOk, ui->BtnAnnulla);
    openLink(idSupervisore, bNuovo, ui->EditCognomeSupervisore, ui->EditNomeSupervisore, ui->BtnSupervisore, cognomesup,
             nomesup);
}

TFormSupervisore::~TFormSupervisore() = default;
