/*
 * Exercises company-scoped data through the service: notes, quick texts, categories, saved print
 * layouts, and the write refusals of a carried-over company. The fixture's SetUp opens the demo
 * company and keeps its first account card's id, so every test runs inside that session (m_sid,
 * m_company) and leans on the demo data. Notes go through saveNote, while quick texts are posted
 * as raw bodies to test how the text is read. Each test checks the stored rows directly with
 * sqlValue or sql besides the replies.
 */
#include "ServiceFixture.h"

namespace velor::service::test {
namespace {

class CompanyDataTest : public ServiceFixture {
protected:
    // The demo company must be opened before anything else, since every call below is answered for
    // the session's company; the tests then take their targets (card, cash box, movement,
    // reminder) from its lists.
    void SetUp() override {
        ServiceFixture::SetUp();
        openDemoCompany();
        m_cari = Rows(call("velor.get_carikart")).value(0).value(0);
    }

    // The status is passed through as given, so tests can send "E" for a new note, "D" for a
    // change, or an unknown value such as "Q" to provoke a refusal.
    HttpReply saveNote(const QString& id, const QString& dep, const QString& depid,
                       const QString& text, const char* status) {
        return call("velor.add_set_not",
                    data({"id=" + id, "depid=" + depid, "dep=" + dep, "note=" + text}) +
                        "&status=" + status);
    }

    // Id of the first account card in the demo list, the record that the notes and the read-only
    // writes target.
    QString m_cari;
};

// Guards notes: a new note is listed and read back; a second new note on the same record
// replaces the text (one note per record); emptying it removes it.
TEST_F(CompanyDataTest, NoteLifecycle) {
    // The CRLF line break in the text must come back unchanged from get_not.
    const QString id = saveNote("0", "CK", m_cari, "İlk satır\r\nİkinci satır", "E").text();
    ASSERT_GT(id.toLongLong(), 0);
    EXPECT_TRUE(Rows(call("velor.get_not_list", "&fid=" + QString::number(m_company)))
                    .contains(QStringList({id, m_cari, "CK"})));
    EXPECT_EQ(call("velor.get_not", "&dep=CK&depid=" + m_cari).text(), "İlk satır\r\nİkinci satır");
    // Saving a second new note on the same card answers the existing id, so the pair of kind and
    // record holds at most one note.
    EXPECT_EQ(saveNote("0", "CK", m_cari, "Yeni", "E").text(), id);
    EXPECT_EQ(saveNote(id, "CK", m_cari, "Değişti", "D").text(), id);
    EXPECT_EQ(call("velor.get_not", "&dep=CK&depid=" + m_cari).text(), "Değişti");
    // Text of only spaces counts as empty and removes the note, which is why the list is empty
    // afterwards.
    EXPECT_EQ(saveNote(id, "CK", m_cari, "  ", "D").text(), id);
    EXPECT_EQ(call("velor.get_not", "&dep=CK&depid=" + m_cari).text(), "");
    EXPECT_TRUE(Rows(call("velor.get_not_list", "&fid=" + QString::number(m_company))).isEmpty());
}

// Guards notes on records of the wrong kind, of another company, or of unknown kinds.
TEST_F(CompanyDataTest, NoteRefusals) {
    const QString kasa = Rows(call("velor.get_kasakart")).value(0).value(0);
    // The cases cover an unknown kind, records that are not in this company, empty text on a new
    // note, a change with id "0" naming no note, and an unknown status; bad input gives 400, a
    // missing target gives 403.
    const struct {
        QString id, dep, depid, text;
        const char* status;
        int expected;
    } cases[] = {
        {"0", "XX", m_cari, "a", "E", 400},   {"0", "CK", "999999", "a", "E", 403},
        {"0", "DH", "999999", "a", "E", 403}, {"0", "CK", m_cari, "", "E", 400},
        {"0", "CK", m_cari, "a", "D", 403},   {"0", "KK", kasa, "a", "Q", 400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saveNote(c.id, c.dep, c.depid, c.text, c.status).status, c.expected)
            << c.dep.toStdString() << " " << c.depid.toStdString();
    EXPECT_EQ(call("velor.get_not", "&dep=CK&depid=999999").status, 403);
    // No refused call may have left a row behind.
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM note"), 0);
}

// Guards quick texts sent unencoded: "&", "=", "+", "%" and Turkish letters survive, and a
// percent-encoded text is read the same.
TEST_F(CompanyDataTest, QuickTextsKeepEveryCharacter) {
    const QString texts[] = {"KİRA & AİDAT", "A=B", "1+1 %18 KDV", "Çağrı ödemesi"};
    for (const QString& text : texts) {
        // The text goes into the body unencoded, so "&", "=", "+" and "%" reach the server raw;
        // the reply's text is the new row's id.
        const HttpReply r =
            post("islem=velor.add_form_data&data=" + text.toUtf8() + "&dep=KDA&sess_id=" + m_sid);
        ASSERT_TRUE(r.ok()) << text.toStdString();
        EXPECT_TRUE(
            Rows(call("velor.get_form_data")).contains(QStringList({r.text(), "KDA", text})))
            << text.toStdString();
    }
    // The same kind of text sent percent-encoded must be stored decoded, as the raw form is.
    const HttpReply encoded =
        post("islem=velor.add_form_data&data=" + UrlEncode(QString("Su & Elektrik")).toLatin1() +
             "&dep=KDA&sess_id=" + m_sid);
    EXPECT_TRUE(Rows(call("velor.get_form_data"))
                    .contains(QStringList({encoded.text(), "KDA", "Su & Elektrik"})));
    // The same text in the same context is one row.
    EXPECT_EQ(post("islem=velor.add_form_data&data=A=B&dep=KDA&sess_id=" + m_sid).text(),
              post("islem=velor.add_form_data&data=A=B&dep=KDA&sess_id=" + m_sid).text());
    // Refused: a context in lower case, empty data, and a missing context.
    EXPECT_EQ(post("islem=velor.add_form_data&data=x&dep=kda&sess_id=" + m_sid).status, 400);
    EXPECT_EQ(post("islem=velor.add_form_data&data=&dep=KDA&sess_id=" + m_sid).status, 400);
    EXPECT_EQ(post("islem=velor.add_form_data&data=x&sess_id=" + m_sid).status, 400);
}

// Guards quick text deletion: own texts go, built-in ("S") and foreign ones stay.
TEST_F(CompanyDataTest, QuickTextDeletion) {
    // The first delete answers "OK"; the second gets 403 because the id no longer names a row of
    // this company.
    const QString id = post("islem=velor.add_form_data&data=Sil&dep=DA&sess_id=" + m_sid).text();
    EXPECT_EQ(call("velor.del_form_data", "&id=" + id).body, "OK");
    EXPECT_EQ(call("velor.del_form_data", "&id=" + id).status, 403);
    // A built-in text is written straight into the store with context 'S', since the service call
    // is not used to create one.
    sql(QString("INSERT INTO form_data (company_id, dep, data) VALUES (%1, 'S', 'Sabit')")
            .arg(m_company));
    const QString builtIn = QString::number(sqlValue("SELECT MAX(id) FROM form_data"));
    EXPECT_EQ(call("velor.del_form_data", "&id=" + builtIn).status, 403);
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM form_data WHERE dep = 'S'"), 1);
}

// Guards categories: add, rename, list order and fields.
TEST_F(CompanyDataTest, Categories) {
    // A new category is made with id "0" and status "E"; the rename then uses its id with status
    // "D".
    const QString id =
        call("velor.add_set_kategori", data({"id=0", "kategori= BAYİLER "}) + "&status=E").text();
    ASSERT_GT(id.toLongLong(), 0);
    EXPECT_EQ(
        call("velor.add_set_kategori", data({"id=" + id, "kategori=BAYİ"}) + "&status=D").text(),
        id);
    const auto rows = Rows(call("velor.get_kategori"));
    // The new category comes last in the list; the four rows mean the demo company already had
    // three.
    EXPECT_EQ(rows.last(), (QStringList{id, "BAYİ"}));
    EXPECT_EQ(rows.size(), 4);
    EXPECT_EQ(call("velor.add_set_kategori", data({"id=0", "kategori="}) + "&status=E").status,
              400);
    // Renaming an id that names no category of this company is refused with 403.
    EXPECT_EQ(call("velor.add_set_kategori", data({"id=99999", "kategori=X"}) + "&status=D").status,
              403);
}

// Guards saved print layouts: one row per kind and size; a column list and a template are
// saved separately, and an empty column list is kept as empty.
TEST_F(CompanyDataTest, PrintLayouts) {
    const QString xml = "<Reports version=\"1.0\"><Columns/></Reports>";
    const QString id =
        call("velor.add_set_rapor",
             data({"id=0", "rapor=CariListe", "size=A4", "xml=" + xml}) + "&status=E")
            .text();
    ASSERT_GT(id.toLongLong(), 0);
    // Saving only the template on the same row keeps the column list saved before, as the listed
    // row shows.
    EXPECT_EQ(
        call("velor.add_set_rapor",
             data({"id=" + id, "rapor=CariListe", "size=A4", "data=<TfrxReport/>"}) + "&status=D")
            .text(),
        id);
    EXPECT_EQ(Rows(call("velor.get_rapor")),
              (QList<QStringList>{{id, "CariListe", "A4", xml, "<TfrxReport/>"}}));
    // An empty column list is accepted and stored as empty rather than keeping the previous one.
    EXPECT_EQ(call("velor.add_set_rapor",
                   data({"id=" + id, "rapor=CariListe", "size=A4", "xml="}) + "&status=D")
                  .text(),
              id);
    EXPECT_EQ(Rows(call("velor.get_rapor")).value(0).value(3), "");
    // An existing row cannot be switched to another report kind; that is refused with 400.
    EXPECT_EQ(call("velor.add_set_rapor",
                   data({"id=" + id, "rapor=KasaListe", "size=A4", "xml=x"}) + "&status=D")
                  .status,
              400);
}

// Guards the read-only period: after a carry-over every business write is refused and
// nothing changes, while lists, notes reading, company record and print layouts still work.
TEST_F(CompanyDataTest, CarriedOverCompanyRefusesWrites) {
    // Carry-over is simulated in SQL: a successor company for the next period is inserted, and the
    // old company's devir is pointed at it, which is what makes the session's company read-only.
    sql(QString("INSERT INTO company (account_id, donem, unvan) SELECT account_id, donem + 1, "
                "unvan FROM company WHERE id = %1")
            .arg(m_company));
    sql(QString("UPDATE company SET devir = (SELECT MAX(id) FROM company) WHERE id = %1")
            .arg(m_company));
    const QString kasa = Rows(call("velor.get_kasakart")).value(0).value(0);
    const QString did = Rows(call("velor.get_kasa_data", "&kid=" + kasa)).value(0).value(0);
    const QString reminder = Rows(call("velor.get_hatirlatma")).value(0).value(0);
    const QString writes[][2] = {
        {"velor.add_set_carikart",
         data({"id=0",    "tarih=1",  "durum=1", "kid=0",   "pbirim=TL", "kod=1",   "okod=",
               "unvan=X", "yetkili=", "gsm=",    "tel=",    "faks=",     "adres=",  "il=",
               "ilce=",   "vd=",      "vn=",     "eposta=", "web=",      "limit=0", "bakiye=5"}) +
             "&status=E"},
        {"velor.add_set_kasakart",
         data({"id=0", "durum=1", "pbirim=TL", "kod=1", "okod=", "kasaadi=X"}) + "&status=E"},
        {"velor.add_set_data",
         data({"did=0", "cid=0", "kid=" + kasa, "bid=0", "tarih=1", "kod=1", "okod=", "tur=C",
               "aciklama=", "miktar=0", "bfiyat=0", "borc=0", "alacak=5"}) +
             "&status=E"},
        {"velor.add_set_hatirlatma", data({"cid=" + m_cari, "durum=1", "tarih=1", "vade=1", "tur=A",
                                           "aciklama=", "tutar=1", "caridid=0", "todid=0"}) +
                                         "&status=E&taksit=0"},
        {"velor.add_set_not", data({"id=0", "depid=" + m_cari, "dep=CK", "note=x"}) + "&status=E"},
        {"velor.add_set_kategori", data({"id=0", "kategori=X"}) + "&status=E"},
        {"velor.set_carikart_renk", "&renk=1&id=" + m_cari},
        {"velor.set_data_renk", "&renk=1&did=" + did},
        {"velor.set_hatirlatma_renk", "&renk=1&id=" + reminder},
    };
    // The movement count before the writes, to prove none of them added a row.
    const std::int64_t movements = sqlValue("SELECT COUNT(*) FROM movement");
    // Each business write must be refused with 409, the read-only status, not with a validation
    // error.
    for (const auto& w : writes)
        EXPECT_EQ(call(w[0], w[1]).status, 409) << w[0].toStdString();
    // Quick texts are posted raw like in the tests above and are refused too.
    EXPECT_EQ(post("islem=velor.add_form_data&data=x&dep=DA&sess_id=" + m_sid).status, 409);
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM movement"), movements);
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM note"), 0);
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM cari_card WHERE renk <> 0"), 0);

    // Reads, reading a note, and saving a print layout stay allowed in the read-only period.
    EXPECT_TRUE(call("velor.get_carikart").ok());
    EXPECT_TRUE(call("velor.get_not", "&dep=CK&depid=" + m_cari).ok());
    EXPECT_TRUE(call("velor.add_set_rapor",
                     data({"id=0", "rapor=CariListe", "size=A4", "xml=x"}) + "&status=E")
                    .ok());
}

} // namespace
} // namespace velor::service::test
