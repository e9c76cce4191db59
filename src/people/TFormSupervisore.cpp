/*
 * Edits one supervisor link of a person through PersonLinkWindow, set up with supervisorLink().
 * The public members are set from the base's m_link, m_linkSource and m_reciprocal, so
 * ADOTabSottoposti names the reciprocal table. setupUi runs before the widgets go to bindParts and
 * openLink.
 */
#include "TFormSupervisore.h"

#include "ui_TFormSupervisore.h"

TFormSupervisore::TFormSupervisore(QObject *AOwner, qlonglong idSupervisore, bool bNuovo, const QString &idpers,
                                   const QString &cognome, const QString &nome, const QString &cognomesup,
                                   const QString &nomesup)
    : PersonLinkWindow(AOwner, QStringLiteral("FormSupervisore"), supervisorLink(), idpers, cognome, nome),
      ADOTabSupervisore(m_link),
      DSSupervisore(m_linkSource),
      ADOTabSottoposti(m_reciprocal),
      ui(new Ui::TFormSupervisore)
{
    ui->setupUi(this);
    bindParts(m_link, m_linkSource, ui->EditCognomeNome, ui->BtnOk, ui->BtnAnnulla);
    openLink(idSupervisore, bNuovo, ui->EditCognomeSupervisore, ui->EditNomeSupervisore, ui->BtnSupervisore,
             cognomesup, nomesup);
}

TFormSupervisore::~TFormSupervisore() = default;
