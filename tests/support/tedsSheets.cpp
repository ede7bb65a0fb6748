#include "support/tedsSheets.h"

#include <functional>

#include "support/tedsEncoder.h"

namespace nQZTEST {

namespace {

// Each writer lays out one template after its selector and pads it to its end.
using tWriter = std::function<void(tTedsEncoder&)>;

struct tTemplateWriter {
    uint8_t templateID;
    const char* name;
    tWriter write;
};

const std::vector<tTemplateWriter>& templateWriters() {
    static const std::vector<tTemplateWriter> writers = {
        {0, "legacy-accelerometer-0",
         [](tTedsEncoder& e) {
             e.beginTemplate(0).conRelRes(24, 16, 0.01, 0.0001, 0.0001).endTemplateAligned(72);
         }},
        {1, "legacy-accelerometer-1",
         [](tTedsEncoder& e) {
             e.beginTemplate(1).conRelRes(24, 16, 0.1, 0.0001, 0.0001).endTemplateAligned(123);
         }},
        {12, "legacy-microphone",
         [](tTedsEncoder& e) {
             e.beginTemplate(12).conRelRes(24, 16, 0.05, 0.0001, 0.0001).endTemplateAligned(50);
         }},
        {24, "legacy-accelerometer-24",
         [](tTedsEncoder& e) {
             e.beginTemplate(24).conRelRes(24, 16, 0.01, 5e-7, 0.00015).endTemplate(123);
         }},
        {25, "accelerometer",
         [](tTedsEncoder& e) {
             e.beginTemplate(25).conRelRes(10, 16, 0.01, 5e-7, 0.00015).endTemplate(111);
         }},
        {26, "measured-26", [](tTedsEncoder& e) { e.beginTemplate(26).endTemplate(112); }},
        {27, "microphone-27",
         [](tTedsEncoder& e) { e.beginTemplate(27).conRelRes(9, 16, 0.05, 1e-5, 0.0001).endTemplate(104); }},
        {28, "microphone-28",
         [](tTedsEncoder& e) {
             e.beginTemplate(28).bits(8, 2, 2).conRes(44, 12, 1.0, -40.0, 0.025);
             e.conRelRes(120, 16, 0.05, 1e-5, 0.0001).endTemplate(308);
         }},
        {29, "measured-29", [](tTedsEncoder& e) { e.beginTemplate(29).endTemplate(122); }},
        {30, "voltage",
         [](tTedsEncoder& e) {
             e.beginTemplate(30).bits(8, 6, 12).float32(14, 0.0f).float32(46, 100.0f).bits(78, 2, 2);
             e.conRes(80, 11, -5.0, -20.48, 0.02).conRes(91, 11, 5.0, -20.48, 0.02).endTemplate(176);
         }},
        {31, "current-loop",
         [](tTedsEncoder& e) {
             e.beginTemplate(31).bits(8, 6, 20).float32(14, 0.0f).float32(46, 50.0f).endTemplate(158);
         }},
        {32, "resistance",
         [](tTedsEncoder& e) {
             e.beginTemplate(32).bits(8, 6, 1).float32(14, -50.0f).float32(46, 150.0f).bits(78, 2, 1);
             e.conRes(80, 10, 0.0, 0.0, 1000.0).conRes(90, 10, 100000.0, 0.0, 1000.0).bits(100, 2, 1);
             e.endTemplate(178);
         }},
        {33, "bridge",
         [](tTedsEncoder& e) {
             e.beginTemplate(33).bits(8, 6, 4).float32(14, 0.0f).float32(46, 1000.0f).bits(78, 2, 0);
             e.conRes(80, 11, -0.002, -1.0, 0.001).conRes(91, 11, 0.002, -1.0, 0.001).bits(102, 2, 2);
             e.conRes(104, 18, 350.0, 1.0, 0.1).endTemplate(209);
         }},
        {34, "lvdt",
         [](tTedsEncoder& e) {
             e.beginTemplate(34).bits(8, 3, 0).float32(11, -0.01f).float32(43, 0.01f).bits(75, 1, 1);
             e.float32(76, -0.5f).float32(108, 0.5f).conRes(162, 12, 250.0, 1.0, 1.0).endTemplate(259);
         }},
        {35, "strain-gage",
         [](tTedsEncoder& e) {
             e.beginTemplate(35).conRes(8, 14, -0.001, -0.4, 5e-5).conRes(22, 14, 0.001, -0.4, 5e-5);
             e.conRes(36, 14, -0.002, -1.0, 0.000125).conRes(50, 14, 0.002, -1.0, 0.000125).bits(64, 5, 0);
             e.conRelRes(69, 13, 2.0, 1.5, 0.000422).conRes(111, 14, 0.3, 0.0, 0.0001).bits(146, 2, 1);
             e.conRelRes(148, 13, 350.0, 50.0, 0.000328).endTemplate(237);
         }},
        {36, "thermocouple",
         [](tTedsEncoder& e) {
             e.beginTemplate(36).conRes(8, 11, 0.0, -273.0, 1.0).conRes(19, 11, 500.0, -273.0, 1.0);
             e.conRes(30, 7, 0.0, -0.025, 0.001)
                 .conRes(37, 7, 0.02, -0.025, 0.001)
                 .bits(44, 4, 1)
                 .bits(48, 1, 1);
             e.endTemplate(121);
         }},
        {37, "rtd",
         [](tTedsEncoder& e) {
             e.beginTemplate(37).conRes(8, 11, -50.0, -200.0, 1.0).conRes(19, 11, 300.0, -200.0, 1.0);
             e.conRes(30, 11, 80.0, 0.0, 1.0).conRes(41, 13, 212.0, 0.0, 1.0).bits(54, 2, 1).bits(56, 3, 6);
             e.conRes(59, 13, 0.0039083, 0.0038, 2.5e-8).conRes(72, 10, -5.775e-7, -6.1e-7, 5e-11);
             e.conRes(82, 7, -4.183e-12, -6e-12, 2.3e-14).endTemplate(165);
         }},
        {38, "thermistor",
         [](tTedsEncoder& e) {
             e.beginTemplate(38).conRes(8, 11, -40.0, -200.0, 1.0).conRes(19, 11, 150.0, -200.0, 1.0);
             e.conRes(30, 18, 100.0, 0.0, 1.0).conRes(48, 18, 200000.0, 0.0, 1.0);
             e.float32(86, 1.1e-3f).float32(118, 2.3e-4f).float32(150, 9e-8f).endTemplate(263);
         }},
        {39, "measured-39", [](tTedsEncoder& e) { e.beginTemplate(39).bits(8, 6, 5).endTemplate(180); }},
        {40, "calibration-table",
         [](tTedsEncoder& e) {
             e.beginTemplate(40).bits(8, 1, 0).bits(9, 7, 3);
             e.tablePoint(16, 0.0, 0.1)
                 .tablePoint(53, 50.0, -0.2)
                 .tablePoint(90, 100.0, 0.05)
                 .endTemplate(127);
         }},
        {41, "calibration-curve",
         [](tTedsEncoder& e) {
             e.beginTemplate(41).bits(8, 1, 1).bits(9, 8, 2);
             const uint32_t next = e.curveSegment(17, 0.0, {{0.0, 0.5f}, {1.0, 2.0f}});
             e.endTemplate(e.curveSegment(next, 50.0, {{1.0, 1.5f}}));
         }},
        {42, "measured-42", [](tTedsEncoder& e) { e.beginTemplate(42).bits(8, 7, 2).endTemplate(87); }},
        {43, "measured-43",
         [](tTedsEncoder& e) { e.beginTemplate(43).bits(8, 1, 1).bits(73, 1, 1).endTemplate(209); }},
    };
    return writers;
}

const tTemplateWriter& writerFor(uint8_t templateID) {
    for (const tTemplateWriter& writer : templateWriters())
        if (writer.templateID == templateID)
            return writer;
    // An ID without a row gets the first row, template 0, so callers have to pass IDs that are in
    // the table.
    return templateWriters().front();
}

// The templates in order, each by its writer or by the one given in its place, then the end of the
// chain unless the sheet stops at its last template.
tTedsSheet chain(const std::string& name, const std::vector<uint8_t>& templateIDs, bool endChain = true,
                 const tTemplateWriter* replacement = nullptr) {
    tTedsEncoder encoder;
    for (uint8_t id : templateIDs)
        (replacement && replacement->templateID == id ? *replacement : writerFor(id)).write(encoder);
    if (endChain)
        encoder.endChain();
    return {name, encoder.bytes(), templateIDs, encoder.error()};
}

// The calibration templates in their other domain: a curve from electrical values in three
// segments (a broken line through 0, 40, 85 and 100 percent), a table at physical values.
const tTemplateWriter kElectricalCurve = {
    41, "electrical-curve", [](tTedsEncoder& e) {
        e.beginTemplate(41).bits(8, 1, 0).bits(9, 8, 3);
        uint32_t next = e.curveSegment(17, 0.0, {{1.0, 1.0f}});
        next = e.curveSegment(next, 40.0, {{0.0, -20.0f}, {1.0, 1.5f}});
        e.endTemplate(e.curveSegment(next, 70.0, {{0.0, 50.0f}, {1.0, 0.5f}}));
    }};
const tTemplateWriter kPhysicalTable = {
    40, "physical-table", [](tTedsEncoder& e) {
        e.beginTemplate(40).bits(8, 1, 1).bits(9, 7, 2);
        e.tablePoint(16, 25.0, 0.5).tablePoint(53, 75.0, -0.25).endTemplate(90);
    }};

// A torque bridge: 0 to 100 N m (unit code 10) over 0 to 2 mV/V, a full bridge of 350 ohm.
const tTemplateWriter kTorqueBridge = {
    33, "torque-bridge", [](tTedsEncoder& e) {
        e.beginTemplate(33).bits(8, 6, 10).float32(14, 0.0f).float32(46, 100.0f).bits(78, 2, 0);
        e.conRes(80, 11, 0.0, -1.0, 0.001).conRes(91, 11, 0.002, -1.0, 0.001).bits(102, 2, 2);
        e.conRes(104, 18, 350.0, 1.0, 0.1).endTemplate(209);
    }};

// One template's sample whose basic TEDS holds the given bytes, which no decoder reads: the fuzz
// target sets up its stub expert from them.
tTedsSheet withBasicTeds(const std::string& name, const std::vector<uint8_t>& basic, uint8_t templateID) {
    tTedsEncoder encoder;
    for (size_t i = 0; i < basic.size() && i < 8; ++i)
        encoder.bits(static_cast<uint32_t>(8 * i), 8, basic[i]);
    writerFor(templateID).write(encoder);
    encoder.endChain();
    return {name, encoder.bytes(), {templateID}, encoder.error()};
}

} // namespace

std::vector<tTedsSheet> tedsSampleSheets() {
    std::vector<tTedsSheet> sheets;
    for (const tTemplateWriter& writer : templateWriters())
        sheets.push_back(chain(writer.name, {writer.templateID}));
    sheets.push_back(chain("measured-then-voltage", {26, 29, 39, 42, 43, 30}));
    sheets.push_back(chain("thermocouple-with-table", {36, 40}));
    sheets.push_back(chain("bridge-with-curve", {33, 41}));
    sheets.push_back(chain("voltage-with-electrical-curve", {30, 41}, true, &kElectricalCurve));
    sheets.push_back(chain("resistance-with-physical-table", {32, 40}, true, &kPhysicalTable));
    sheets.push_back(chain("microphone-27-28", {27, 28}));
    sheets.push_back(chain("torque-bridge", {33}, true, &kTorqueBridge));
    // Legacy sheets stop at the byte-aligned end of their template, with no end of chain.
    sheets.push_back(chain("legacy-0-alone", {0}, false));
    sheets.push_back(chain("legacy-12-alone", {12}, false));
    sheets.push_back(chain("legacy-24-then-12", {24, 12}, false));
    tTedsSheet shortLegacy = chain("legacy-1-short", {1}, false);
    shortLegacy.bytes.pop_back(); // a byte short of its aligned end: still accepted
    sheets.push_back(shortLegacy);
    sheets.push_back({"basic-teds-only", std::vector<uint8_t>(8, 0x5A), {}, {}});
    // A strain gage, a bridge in newtons and a thermocouple: user's attributes, a refusing one and
    // one left out in the stub.
    sheets.push_back(withBasicTeds("stub-strain-gage", {0x0F, 0x01, 0, 0, 10, 0}, 35));
    sheets.push_back(withBasicTeds("stub-bridge", {0x00, 0x00, 0x08, 0, 0, 45}, 33));
    // The bridge in newtons whose force units the user chose.
    sheets.push_back(withBasicTeds("stub-bridge-users-units", {0x00, 0x00, 0x40, 0, 0, 0}, 33));
    sheets.push_back(withBasicTeds("stub-thermocouple", {0x02, 0, 0, 0, 3, 0}, 36));
    return sheets;
}

std::vector<tTedsSheet> tedsExampleSheets() {
    // Template 30 with the 0 to 10 V range (field 78 = 0, which ends the template at 154), 0 to
    // 100 psi (unit code 13).
    const auto voltage = [](tTedsEncoder& e) {
        e.beginTemplate(30).bits(8, 6, 13).float32(14, 0.0f).float32(46, 100.0f).bits(78, 2, 0);
        e.endTemplate(154);
    };
    const auto finish = [](const std::string& name, tTedsEncoder& e, std::vector<uint8_t> templateIDs) {
        e.endChain();
        return tTedsSheet{name, e.bytes(), std::move(templateIDs), e.error()};
    };
    std::vector<tTedsSheet> sheets;
    {
        tTedsEncoder e;
        voltage(e);
        sheets.push_back(finish("teds-voltage.ted", e, {30}));
    }
    {
        tTedsEncoder e;
        e.beginTemplate(36).conRes(8, 11, 0.0, -273.0, 1.0).conRes(19, 11, 500.0, -273.0, 1.0);
        e.conRes(30, 7, 0.0, -0.025, 0.001).conRes(37, 7, 0.021, -0.025, 0.001);
        e.bits(44, 4, 3).bits(48, 1, 1).endTemplate(121);
        sheets.push_back(finish("teds-thermocouple.ted", e, {36}));
    }
    {
        tTedsEncoder e;
        voltage(e);
        // Electrical domain: deviations in percent of the physical span at percent of 0 to 10 V.
        e.beginTemplate(40).bits(8, 1, 0).bits(9, 7, 3);
        e.tablePoint(16, 0.0, 0.0).tablePoint(53, 50.0, 1.0).tablePoint(90, 100.0, 0.0).endTemplate(127);
        sheets.push_back(finish("teds-voltage-table.ted", e, {30, 40}));
    }
    {
        tTedsEncoder e;
        voltage(e);
        // Electrical domain, one segment from 0 percent.
        e.beginTemplate(41).bits(8, 1, 0).bits(9, 8, 1);
        e.endTemplate(e.curveSegment(17, 0.0, {{1.0, 0.8f}, {2.0, 0.002f}}));
        sheets.push_back(finish("teds-voltage-curve.ted", e, {30, 41}));
    }
    {
        // Template 33: 0 to 100 psi (unit code 13) over 0 to 2 mV/V (select 0), a full bridge of
        // 350 ohm; the table: +0.5 psi at half the span, none at its ends.
        tTedsEncoder e;
        e.beginTemplate(33).bits(8, 6, 13).float32(14, 0.0f).float32(46, 100.0f).bits(78, 2, 0);
        e.conRes(80, 11, 0.0, -1.0, 0.001).conRes(91, 11, 0.002, -1.0, 0.001).bits(102, 2, 2);
        e.conRes(104, 18, 350.0, 1.0, 0.1).endTemplate(209);
        e.beginTemplate(40).bits(8, 1, 0).bits(9, 7, 3);
        e.tablePoint(16, 0.0, 0.0).tablePoint(53, 50.0, 0.5).tablePoint(90, 100.0, 0.0).endTemplate(127);
        sheets.push_back(finish("teds-bridge-table.ted", e, {33, 40}));
    }
    return sheets;
}

} // namespace nQZTEST
