// The device capture form on other device tables and on an older capture table: columns 5
// and 6 follow the device table's records, the detail-note button the field INFO.
#include <functional>

#include "run_fixture.h"

namespace e2e {
namespace {

const std::string kDevices = "C:\\qor\\geraete";

// Changes the device table of the installation (opened exclusive with its index).
void change_devices(const std::function<void()>& f) {
    db::DBSELECTAREA(200);
    db::DBUSEAREA(false, "", kDevices, "geraete", false);
    db::ORDLISTADD(kDevices);
    f();
    db::DBCLOSEAREA();
}
void set_title(const char* key, const std::string& title) {
    ASSERT_TRUE(db::DBSEEK(key));
    db::fput("TITEL", title);
}
void remove_record(const char* key) {
    ASSERT_TRUE(db::DBSEEK(key));
    db::DBDELETE();
}

struct DeviceCase {
    const char* what;
    std::function<void()> change;
    std::vector<double> title_cols;  // x of the column titles in the second band (row 19.5)
};
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.what; }

class DeviceColumns : public Run, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceColumns, SecondBandFollowsTheDeviceTable) {
    change_devices(GetParam().change);
    start_screen();
    object_form("12345", "001", "n", "n");
    view().script().form().click("OK");
    next_object("n");
    ASSERT_EQ(run(), 0);
    const kit::FormState& f = form(2);
    std::vector<double> cols;
    for (const auto& e : f.entries)
        if (e.kind == kit::EntryKind::Text && e.row == 19.5) cols.push_back(e.col);
    EXPECT_EQ(cols, GetParam().title_cols);
    // Columns 1 to 4 always have their six inputs.
    int inputs = 0;
    for (const auto& e : f.entries) inputs += e.kind == kit::EntryKind::Input;
    EXPECT_EQ(inputs, 24 + 6 * static_cast<int>(GetParam().title_cols.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DeviceColumns,
    ::testing::Values(DeviceCase{"all six", [] {}, {5, 53}},
                      DeviceCase{"without records 5 and 6",
                                 [] {
                                     remove_record("5");
                                     remove_record("6");
                                 },
                                 {}},
                      DeviceCase{"record 5 titled   Leerfeld", [] { set_title("5", "  Leerfeld"); }, {53}},
                      DeviceCase{"record 6 titled leer", [] { set_title("6", "leer"); }, {5}},
                      DeviceCase{"record 5 blank", [] { set_title("5", ""); }, {53}},
                      DeviceCase{"record 5 titled Kessel leer", [] { set_title("5", "Kessel leer"); }, {5, 53}}));

class OlderTables : public Run {};

TEST_F(OlderTables, MissingColumnTwoKeepsItsInputsUnlabelled) {
    change_devices([] { remove_record("2"); });
    start_screen();
    object_form("12345", "001", "n", "n");
    view().script().form().focus("brenner").keys("B").click("OK");
    next_object("n");
    ASSERT_EQ(run(), 0);
    const kit::FormState& f = form(2);
    // Column 2: a blank title and a blank label before its first input.
    const kit::ShownEntry& titel2 = next_to(f, entry(f, "brenner"), -2);
    EXPECT_EQ(titel2.text, rt::SPACE(15));
    EXPECT_EQ(titel2.col, 53);
    EXPECT_EQ(label_of(f, "brenner").text, rt::SPACE(15));
    EXPECT_EQ(rt::TRIM(read(kCapture, kCapture, "12345001").text("BRENNER")), "B");
}

// Without the device table's index the lookups find nothing: columns 1 to 4 come
// unlabelled, 5 and 6 are left out, and what is typed is still stored.
TEST_F(OlderTables, DeviceTableWithoutItsIndex) {
    for (auto& e : fs::directory_iterator(root / "c" / "qor"))
        if (rt::UPPER(e.path().filename().string()) == "GERAETE.NTX") fs::remove(e.path());
    close_box();  // reported at start
    start_screen();
    object_form("12345", "001", "n", "n");
    close_box();  // and again when the device form opens it
    view().script().form().focus("kessel").keys("K").click("OK");
    next_object("n");
    ASSERT_EQ(run(), 0);
    const kit::FormState& f = form(2);
    EXPECT_EQ(f.entries.size(), 1u + 4 + 7 + 4 * 13 + 4);
    EXPECT_EQ(next_to(f, entry(f, "kessel"), -2).text, rt::SPACE(15));  // column 1's title
    EXPECT_EQ(view().boxes()[1].lines.at(1), "Index(e) \\qor\\geraete der Datei geraete nicht vorhanden    ");
    EXPECT_EQ(rt::TRIM(read(kCapture, kCapture, "12345001").text("KESSEL")), "K");
}

// A capture table of an older layout without INFO: no detail-note button, and the import
// copies the device fields that both tables have.
TEST_F(OlderTables, CaptureTableWithoutInfo) {
    add_capture_record("12345001", "Aus Transfer", "Notiz");
    make_transfer_table();
    // The capture table made anew without INFO.
    db::DBSELECTAREA(200);
    db::DBUSEAREA(false, "", kCapture, "alt", false);
    std::vector<db::Field> felder;
    for (const auto& fd : db::DBSTRUCT())
        if (fd.name != "INFO") felder.push_back(fd);
    db::DBCLOSEAREA();
    for (const char* ext : {".dbf", ".dbt", ".ntx"}) fs::remove(root / "c" / "qor" / ("exkdobjekt" + std::string(ext)));
    db::DBCREATE(kCapture, felder);
    db::DBUSEAREA(false, "", kCapture, "neu", false);
    db::DBCREATEINDEX(kCapture, "OBNR");
    db::DBCLOSEAREA();

    start_screen();
    object_form("12345", "001", "j", "n", "e", "\\transfer");
    close_box();
    view().script().form().click("OK");
    next_object("n");
    ASSERT_EQ(run(), 0);
    const kit::FormState& f = form(2);
    std::vector<std::pair<std::string, double>> buttons;
    for (const auto& e : f.entries)
        if (e.kind == kit::EntryKind::Button) buttons.emplace_back(e.text, e.col);
    EXPECT_EQ(buttons, (std::vector<std::pair<std::string, double>>{{"OK", 0}, {"Abbruch", 25}, {"Transfer leeren", 83}}));
    EXPECT_EQ(view().boxes()[0].lines.at(1), "Objektanlagen in KD-Objekt 12345001 eingelesen");
    EXPECT_EQ(rt::TRIM(read(kCapture, kCapture, "12345001").text("KESSEL")), "Aus Transfer");
}

}  // namespace
}  // namespace e2e
