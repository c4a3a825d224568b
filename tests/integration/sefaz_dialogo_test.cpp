// The taxpayer lookup's dialog: the operator picks the state, asks, compares the register's
// address with the postal service's and confirms one; or asks again after a failed lookup.
#include "integration/cep.h"
#include "tests/integration/sefaz_teste.h"
#include "tests/peers/fake_cep.h"

namespace korva::integration::teste {
namespace {

class SefazDialogoTest : public SefazTest {
protected:
    SefazDialogoTest() {
        servico.add({"3550308", "01001000", "PRAÇA DA SÉ", "SP", "SÃO PAULO", "SÉ"});
        cep().Configuracao.host = servico.host();
        cep().Configuracao.chave = "9F86D081884C7D65";
    }
    TF_CEP& cep() { return *sefaz->_F_CEP; }
    void escolhe(const std::string& uf) {
        sefaz->cmbUF->set_item_index(sefaz->cmbUF->items.index_of(uf));
    }
    peers::FakeCepService servico;
};

TEST_F(SefazDialogoTest, TheOperatorConfirmsThePostalServicesAddress) {
    manager.script({Xml(Um())});
    drv.expect_modal("F_SEFAZ", [&](ui::Form&) {
        EXPECT_EQ(sefaz->LTipoDocumento->caption(), "CNPJ");
        EXPECT_EQ(sefaz->edDocumento->text(), kCnpj);
        EXPECT_FALSE(sefaz->Panel1->visible());
        EXPECT_EQ(sefaz->height(), sefaz->v_Height - sefaz->Panel1->height());
        // Typed keys do not choose the state; only the list does.
        drv.type_into(*sefaz->cmbUF, "RJ");
        EXPECT_EQ(sefaz->cmbUF->text(), "");
        escolhe("SP");
        drv.click(*sefaz->cxButton1);
        EXPECT_TRUE(sefaz->Panel1->visible());
        EXPECT_EQ(sefaz->height(), sefaz->v_Height);
        EXPECT_EQ(sefaz->LProgresso->caption(), "Escolha o endereço e clique em \"Confirmar\".");
        EXPECT_EQ(sefaz->R_endereco1->caption(), "RUA DAS FLORES 100 CENTRO SAO PAULO-SP");
        EXPECT_EQ(sefaz->R_endereco2->caption(), "PRAÇA DA SÉ SÉ SÃO PAULO-SP");
        EXPECT_TRUE(sefaz->R_endereco1->checked());
        drv.click(*sefaz->R_endereco2);
        drv.click(*sefaz->b_confirmar);
    });
    EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, kCnpj), 0);
    const TXMLCadastro& c = sefaz->XMLCadastro;
    EXPECT_EQ(c.Endereco, "PRAÇA DA SÉ");
    EXPECT_EQ(c.Bairro, "SÉ");
    EXPECT_EQ(c.Cidade, "SÃO PAULO");
    EXPECT_EQ(c.Numero, "");
    EXPECT_EQ(manager.requests().at(0).query.at("UF"), "SP");
}

TEST_F(SefazDialogoTest, AnUnknownPostalCodeLeavesOnlyTheRegistersAddress) {
    Registro r;
    r.CEP = "99999999";
    manager.script({Xml(Um(r))});
    drv.expect_modal("F_SEFAZ", [&](ui::Form&) {
        escolhe("SP");
        drv.click(*sefaz->cxButton1);
        EXPECT_EQ(sefaz->LProgresso->caption(), "CEP não encontrado!");
        EXPECT_EQ(sefaz->R_endereco2->caption(), "CEP não encontrado!");
        EXPECT_FALSE(sefaz->R_endereco2->enabled());
        EXPECT_TRUE(sefaz->Panel1->visible());
        drv.click(*sefaz->b_confirmar);
    });
    EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, kCnpj), 3);
    EXPECT_EQ(sefaz->XMLCadastro.Endereco, "RUA DAS FLORES");
    EXPECT_EQ(sefaz->XMLCadastro.Numero, "100");
}

TEST_F(SefazDialogoTest, AfterAFailedLookupTheOperatorMayAskAgainOrLeave) {
    manager.script(
        {Xml("<retConsCad><infCons><cStat>656</cStat></infCons></retConsCad>"), Xml(Um())});
    drv.expect_dialog(ui::ModalResult::Yes, "Deseja efetuar nova consulta?");
    drv.expect_modal("F_SEFAZ", [&](ui::Form& f) {
        escolhe("SP");
        drv.click(*sefaz->cxButton1);
        EXPECT_FALSE(sefaz->Panel1->visible());
        EXPECT_EQ(f.active_control(), sefaz->cmbUF);
        drv.click(*sefaz->cxButton1);
        EXPECT_TRUE(sefaz->Panel1->visible());
        drv.click(*sefaz->b_confirmar);
    });
    EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, kCnpj), 0);

    servico.fail_with("Serviço indisponível");
    drv.expect_dialog(ui::ModalResult::No, "Deseja efetuar nova consulta?");
    drv.expect_modal("F_SEFAZ", [&](ui::Form&) {
        escolhe("SP");
        drv.click(*sefaz->cxButton1);
        EXPECT_EQ(sefaz->LProgresso->caption(),
                  "Problema de comunicação com WebService CEP. Verifique sua conexão com a "
                  "Internet e tente consultar novamente.");
    });
    EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, kCnpj), 9);
    EXPECT_EQ(sefaz->modal_result(), ui::ModalResult::Cancel);
}

}  // namespace
}  // namespace korva::integration::teste
