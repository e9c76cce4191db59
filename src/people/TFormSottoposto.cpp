/*
 * Edits one subordinate link of a person through PersonLinkWindow, set up with subordinateLink().
 * The public members are set from the base's m_link, m_linkSource and m_reciprocal, so
 * ADOTabSupervisori names the reciprocal table. setupUi runs before the widgets go to bindParts
 * and openLink.
 */
#include "TFormSottoposto.h"

#include "ui_TFormSottoposto.h"

TFormSottoposto::TFormSottoposto(QObject *AOwner, qlonglong idSottoposto, bool bNuovo, const QString &idpers,
                                 const QString &cognome, const QString &nome, const QString &cognomesup,
                                 const QString &nomesup)
    : PersonLinkWindow(AOwner, QStringLiteral("FormSottoposto"), subordinateLink(), idpers, cognome, nome),
      ADOTabSottoposto(m_link),
      DSSottoposto(m_linkSource),
      ADOTabSupervisori(m_reciprocal),
      ui(new Ui::TFormSottoposto)
{
    ui->setupUi(this);
    bindParts(m_link, m_linkSource, ui->EditCognomeNome, ui->BtnOk, ui->BtnAnnulla);
    openLink(idSottoposto, bNuovo, ui->EditCognomeSottoposto, ui->EditNomeSottoposto, ui->BtnSottoposto,
             cognomesup, nomesup);
}

TFormSottoposto::~TFormSottoposto() = default;
