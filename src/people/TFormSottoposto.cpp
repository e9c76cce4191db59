#include "TFormSottoposto.h"

#include "ui_TFormSottoposto.h"

namespace {

PersonLinkSpec sottopostoWindowSetup()
{
    PersonLinkSpec setup;
    setup.window = {QStringLiteral("Inserimento Nuovo Sottoposto"), QStringLiteral("Scheda Sottoposto: "),
                    QStringLiteral("FormPersona"), QStringLiteral("ADOQrySottopostiPersone")};
    setup.linkTable = QStringLiteral("sottoposti");
    setup.linkTableName = QStringLiteral("ADOTabSottoposto");
    setup.linkSourceName = QStringLiteral("DSSottoposto");
    setup.otherColumn = QStringLiteral("idsottoposto");
    setup.reciprocalTable = QStringLiteral("supervisori");
    setup.reciprocalTableName = QStringLiteral("ADOTabSupervisori");
    setup.reciprocalColumn = QStringLiteral("idsupervisore");
    setup.missingOtherMessage = QStringLiteral("Necessario inserire un sottoposto");
    return setup;
}

} // namespace

TFormSottoposto::TFormSottoposto(QObject *AOwner, qlonglong idSottoposto, bool bNuovo, const QString &idpers,
                                 const QString &cognome, const QString &nome, const QString &cognomesup,
                                 const QString &nomesup)
    : PersonLinkWindow(AOwner, QStringLiteral("FormSottoposto"), sottopostoWindowSetup(), idpers, cognome, nome),
      ADOTabSottoposto(m_link),
      DSSottoposto(m_linkSource),
      ADOTabSupervisori(m_reciprocal),
      ui(new Ui::TFormSottoposto)
{
    ui->setupUi(this);
    bindParts(m_link, m_linkSource, ui->EditCognomeNome, ui->BtnOk, ui->BtnAnnulla);
    openLink(idSottoposto, bNuovo, ui->EditCognomeSottoposto, ui->EditNomeSottoposto, ui->BtnSottoposto, cognomesup,
             nomesup);
}

TFormSottoposto::~TFormSottoposto() = default;
