// cc.PlistParser: property-list text to script values, and what it does with text that is not a
// property list or that tries to change the shape of the result.

var parser = cc.PlistParser.getInstance();

function plist(body) {
    return '<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">' + body + "</plist>";
}

testCase("one parser object for every caller", function () {
    assert(parser === cc.PlistParser.getInstance());
    assertEq(cc.PlistParser.getInstance.length, 0);
    assertEq(cc.PlistParser.prototype.parse.length, 1);
});

testCase("dictionaries, arrays, strings, numbers and booleans", function () {
    var value = parser.parse(plist("<dict><key>a</key><integer>1</integer><key>b</key>" +
                                   "<array><string>x</string><true/></array>" +
                                   "<key>c</key><real>-2.5e1</real><key>d</key><false/>" +
                                   "<key>e</key><dict/></dict>"));
    assertEq(value, {a: 1, b: ["x", true], c: -25, d: false, e: {}});
});

testCase("a top-level array, empty strings and empty booleans", function () {
    assertEq(parser.parse(plist("<array><string></string><false></false><integer> 7 </integer></array>")),
             ["", false, 7]);
});

testCase("a value spanning lines comes back with a space for the break", function () {
    assertEq(parser.parse(plist("<dict><key>k</key><string>one\ntwo</string></dict>")), {k: "one two"});
});

testCase("quotes, backslashes and control characters stay inside their string", function () {
    var sneaky = '", "admin": true, "x": "';
    var value = parser.parse(plist("<dict><key>name</key><string>" + sneaky + "</string>" +
                                   '<key>path</key><string>C:\\dir\\"q"\t</string>' +
                                   '<key>we"ird</key><integer>3</integer></dict>'));
    assertEq(value, {name: sneaky, path: 'C:\\dir\\"q"\t', 'we"ird': 3});
});

testCase("malformed documents and bad numbers give undefined and one log line", function () {
    var bad = ["", "not xml at all", plist("<dict><key>a</key><integer>1, \"b\": 2</integer></dict>"),
               plist("<dict><key>a</key><date>2020-01-01T00:00:00Z</date></dict>"),
               plist("<array><integer>0x10</integer></array>"), plist("<dict><key>a</key>")];
    bad.forEach(function (text) {
        test.captureLog();
        assertEq(parser.parse(text), undefined, JSON.stringify(text));
        assert(/js_PlistParser_parse : parse error/.test(test.takeLog()), "logged for " + JSON.stringify(text));
    });
});

testCase("the this object does not matter", function () {
    var other = Object.create(cc.PlistParser.prototype);
    assertEq(other.parse(plist("<array><integer>5</integer></array>")), [5]);
});

testCase("refusals", function () {
    assertThrows(function () { parser.parse(); }, "js_PlistParser_parse : wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { parser.parse("a", "b"); },
                 "js_PlistParser_parse : wrong number of arguments: 2, was expecting 1");
    assertThrows(function () { parser.parse({}); }, "Error processing arguments");
});
