// Property lists: files written by another tool (Python's plistlib) read into the expected Value
// trees, what the engine writes reads back (here and in plistlib), numbers ignore the process
// locale, and truncated, malformed or hostile input fails cleanly with one log line.
#include "platform/PropertyList.h"
#include "platform/FileUtils.h"
#include "platform/linux/FileUtilsLinux.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Deep comparison that names the first difference.
bool sameValue(const Value& a, const Value& b, const std::string& at, std::string& why)
{
    // Types are compared before values, so an INTEGER 2 never equals a DOUBLE 2.0. The accessors
    // in the switch rely on both sides having the same type, since only a's is looked at.
    if (a.getType() != b.getType()) {
        why = at + ": type " + std::to_string(static_cast<int>(a.getType())) + " vs " +
              std::to_string(static_cast<int>(b.getType()));
        return false;
    }
    switch (a.getType()) {
    case Value::Type::MAP: {
        const ValueMap& ma = a.asValueMap();
        const ValueMap& mb = b.asValueMap();
        // Equal sizes, plus each key of a being found in b, prove that the key sets match. Without
        // the size check an extra key in b would go unnoticed.
        if (ma.size() != mb.size()) {
            why = at + ": " + std::to_string(ma.size()) + " vs " + std::to_string(mb.size()) + " entries";
            return false;
        }
        for (const auto& entry : ma) {
            auto other = mb.find(entry.first);
            if (other == mb.end()) {
                why = at + ": missing key " + entry.first;
                return false;
            }
            // The path grows at each level, so a difference deep inside reads like
            // "/nested/list[2]: type ...". The innermost call fills why, and the callers return at
            // once and leave it alone.
            if (!sameValue(entry.second, other->second, at + "/" + entry.first, why))
                return false;
        }
        return true;
    }
    case Value::Type::VECTOR: {
        const ValueVector& va = a.asValueVector();
        const ValueVector& vb = b.asValueVector();
        // This must come before the loop, which indexes vb with a's range.
        if (va.size() != vb.size()) {
            why = at + ": " + std::to_string(va.size()) + " vs " + std::to_string(vb.size()) + " elements";
            return false;
        }
        for (size_t i = 0; i < va.size(); ++i)
            if (!sameValue(va[i], vb[i], at + "[" + std::to_string(i) + "]", why))
                return false;
        return true;
    }
    case Value::Type::DOUBLE:
        // Reals must match exactly, with no tolerance, so a lost last digit in a round trip shows
        // up. NaN is unequal even to itself and needs its own test to count as a match.
        if (a.asDouble() == b.asDouble() || (std::isnan(a.asDouble()) && std::isnan(b.asDouble())))
            return true;
        break;
    case Value::Type::FLOAT:
        if (a.asFloat() == b.asFloat())
            return true;
        break;
    default:
        // The remaining types compare by their text, which is enough because the types are known
        // to be equal here.
        if (a.asString() == b.asString())
            return true;
    }
    // Reached only by scalars whose values differ; the container cases return by themselves.
    why = at + ": " + a.asString() + " vs " + b.asString();
    return false;
}

// Being a macro, it reports a failure at the line of the test that uses it. The do/while makes it
// one statement, and why_ has an underscore so that it does not hide a caller's why. Commas in an
// argument must stand inside parentheses, as in Value(map({...})), because braces alone do not
// shield them from the preprocessor.
#define EXPECT_SAME_VALUE(expected, actual)                                                                  \
    do {                                                                                                     \
        std::string why_;                                                                                    \
        EXPECT_TRUE(sameValue(expected, actual, "", why_)) << why_;                                          \
    } while (0)

// Turns a braced list into a ValueVector before it reaches Value, so that the constructor meant is
// never in doubt; map does the same for ValueMap.
ValueVector vec(std::initializer_list<Value> items)
{
    return ValueVector(items);
}

ValueMap map(std::initializer_list<std::pair<const std::string, Value>> items)
{
    return ValueMap(items);
}

// What tests/fixtures/make_plists.py writes as all_types, as the engine must see it: dates and
// data make no entry, integers keep their low 32 bits, reals are doubles.
ValueMap expectedAllTypes()
{
    // Since sameValue checks types first, whole_real and the 3.0 in nested must arrive as doubles
    // although they have no fraction. int_min comes from numeric_limits because 2147483648 does
    // not fit an int, and negating that literal would give a wider type.
    return map({
        {"string", Value("plain text")},
        {"unicode", Value("caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80")},
        {"markup", Value("<a href=\"x\">&amp; 'q'</a>")},
        {"empty", Value("")},
        {"spaces", Value("  two\tlines\nhere  ")},
        {"int", Value(42)},
        {"negative", Value(-7)},
        {"zero", Value(0)},
        {"int_max", Value(2147483647)},
        {"int_min", Value(std::numeric_limits<int>::min())},
        {"wide", Value(5)},
        {"real", Value(1.5)},
        {"pi", Value(3.141592653589793)},
        {"tiny", Value(1e-10)},
        {"negative_real", Value(-0.25)},
        {"whole_real", Value(2.0)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"nested", Value(map({{"inner", Value(map({{"deep", Value("value")}}))},
                              {"list", Value(vec({Value(1), Value("two"), Value(3.0)}))}}))},
        {"mixed", Value(vec({Value("s"), Value(7), Value(0.5), Value(true), Value(map({{"k", Value("v")}})),
                             Value(ValueVector()), Value(vec({Value("x"), Value(vec({Value("y")}))}))}))},
        {"empty_dict", Value(ValueMap())},
        {"empty_array", Value(ValueVector())},
        {"k&<>", Value("key with markup")},
    });
}

// Every type the writer knows, plus those it must leave out.
ValueMap everyType()
{
    ValueMap intKeys;
    // An entry of a type the writer leaves out must also be erased in everyTypeReadBack, or the
    // round trip tests fail. The types left out here are none, byte and intkeys, and mixedlist has
    // two of them as elements around one that stays.
    return map({
        {"string", Value("text with <markup> & \"quotes\" and \r carriage return")},
        {"utf8", Value("\xC3\xA9\xF0\x9F\x98\x80")},
        {"empty", Value("")},
        {"int", Value(-123456)},
        {"double", Value(0.1)},
        {"huge", Value(1.7976931348623157e308)},
        {"float", Value(0.1f)},
        {"true", Value(true)},
        {"false", Value(false)},
        {"nested",
         Value(map({{"list", Value(vec({Value(1), Value(2.5), Value("three"), Value(ValueMap())}))}}))},
        {"none", Value()},
        {"byte", Value(static_cast<unsigned char>(65))},
        {"intkeys", Value(engine::ValueMapIntKey{{1, Value("one")}})},
        {"mixedlist", Value(vec({Value(static_cast<unsigned char>(1)), Value("kept"), Value()}))},
    });
}

// What everyType reads back as: the left-out types are gone, and a float is the double of the
// shortest text that reads back as the same float (an XML property list has one kind of real).
ValueMap everyTypeReadBack()
{
    // Starting from everyType keeps the two trees in step: an entry added there is expected back
    // unchanged unless it is altered here.
    ValueMap expected = everyType();
    expected.erase("none");
    expected.erase("byte");
    expected.erase("intkeys");
    // Elements left out of a list leave no hole: "kept" moves from index 1 to index 0.
    expected["mixedlist"] = Value(vec({Value("kept")}));
    // The file holds the text 0.1, which reads as the double 0.1. Widening 0.1f directly would
    // give about 0.100000001490116, a different double.
    expected["float"] = Value(0.1);
    return expected;
}

// Gives each test a FileUtils without state from an earlier test and a temporary directory of its
// own, as GoogleTest builds a new fixture object for every test.
class PropertyListTest : public testing::Test {
protected:
    // The instance is dropped before the test as well as after it, because other tests in the same
    // program may have left one behind.
    void SetUp() override { FileUtils::destroyInstance(); }
    void TearDown() override { FileUtils::destroyInstance(); }

    // Asks for the instance on each call instead of keeping a pointer, which would dangle after
    // destroyInstance.
    static FileUtils* files() { return FileUtils::getInstance(); }
    static std::string fixture(const std::string& name)
    {
        return test::fixturesDir() + "/platform/plist/" + name;
    }

    test::TempDir _dir;
};

std::string repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Goes straight to the parser, past FileUtils, so a test can look at the reason itself instead of
// a log line. The length is passed along, so a zero byte does not end the text.
bool readPlist(const std::string& text, Value& out, std::string& error)
{
    return engine::plist::read(text.data(), text.size(), out, error);
}

} // namespace

TEST_F(PropertyListTest, FilesWrittenByPlistlibReadIntoTheExpectedTree)
{
    // Both files are held against one expected tree, so the XML and the binary reader must agree
    // in types as well as values.
    for (const char* name : {"all_types.plist", "all_types_binary.plist"}) {
        SCOPED_TRACE(name);
        ValueMap read = files()->getValueMapFromFile(fixture(name));
        EXPECT_SAME_VALUE(Value(expectedAllTypes()), Value(read));
    }

    ValueVector list = files()->getValueVectorFromFile(fixture("array_root.plist"));
    EXPECT_SAME_VALUE(Value(vec({Value("first"), Value(2), Value(map({{"third", Value(true)}}))})),
                      Value(list));

    // The wrong root kind is a bad file for that call.
    test::LogCapture log;
    // The capture starts after the good reads, so the two lines counted below come from these two
    // refusals, one each.
    EXPECT_TRUE(files()->getValueMapFromFile(fixture("array_root.plist")).empty());
    EXPECT_TRUE(files()->getValueVectorFromFile(fixture("all_types.plist")).empty());
    EXPECT_EQ(2, log.lineCount());
}

TEST_F(PropertyListTest, WrittenListsReadBackWithTheirTypes)
{
    std::string path = _dir.file("every.plist");
    test::LogCapture log;
    ASSERT_TRUE(files()->writeToFile(everyType(), path));
    ValueMap back = files()->getValueMapFromFile(path);
    EXPECT_SAME_VALUE(Value(everyTypeReadBack()), Value(back));
    // The entry comes back as a double, yet narrowing it gives exactly the float that was written,
    // so the short text loses nothing.
    EXPECT_EQ(0.1f, back["float"].asFloat());

    // The same content is now nested in a list, where the rules for left-out types must hold one
    // level further down.
    ValueVector list = vec({Value(1), Value(everyType()), Value(vec({Value(false)}))});
    std::string listPath = _dir.file("list.plist");
    ASSERT_TRUE(files()->writeValueVectorToFile(list, listPath));
    EXPECT_SAME_VALUE(Value(vec({Value(1), Value(everyTypeReadBack()), Value(vec({Value(false)}))})),
                      Value(files()->getValueVectorFromFile(listPath)));
    // Covers both writes and both reads: leaving out a type the format cannot hold is silent, not
    // an error.
    EXPECT_EQ(0, log.lineCount());

    // Keys come out in byte order, so the same map always gives the same file.
    std::string text = test::readFile(path);
    // everyType lists "empty" before "double", so this order cannot come from the order of
    // insertion.
    EXPECT_LT(text.find("<key>double</key>"), text.find("<key>empty</key>"));
    EXPECT_NE(std::string::npos, text.find("<real>0.1</real>"));
    // An XML reader turns a raw carriage return into a newline, so only a character reference
    // brings it back as \r.
    EXPECT_NE(std::string::npos, text.find("&#13;"));
}

TEST_F(PropertyListTest, WrittenListsReadBackInPlistlib)
{
    // Importing the module tests for python3 and plistlib at once; a machine without them skips
    // the test instead of failing it.
    if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    std::string ours = _dir.file("ours.plist");
    std::string theirs = _dir.file("theirs.plist");
    ASSERT_TRUE(files()->writeToFile(everyType(), ours));
    // plistlib parses our file and writes it out again in the binary format.
    std::string command = "python3 -c 'import plistlib,sys; d=plistlib.load(open(sys.argv[1],\"rb\")); "
                          "plistlib.dump(d, open(sys.argv[2],\"wb\"), fmt=plistlib.FMT_BINARY)' '" +
                          ours + "' '" + theirs + "'";
    // A zero status means plistlib accepted the engine's XML. As it writes the copy in the binary
    // format, the comparison below also runs the engine's binary reader on foreign output.
    ASSERT_EQ(0, std::system(command.c_str()));
    // The carriage return survives too: it was written as a character reference.
    EXPECT_SAME_VALUE(Value(everyTypeReadBack()), Value(files()->getValueMapFromFile(theirs)));
}

TEST_F(PropertyListTest, NumbersIgnoreTheProcessLocale)
{
    // The destructor puts the locale back on every way out, including the early returns of
    // GTEST_SKIP and ASSERT. Otherwise the changed locale would leak into later tests of the same
    // process.
    struct RestoreLocale {
        // A null locale only queries the current one. The name is copied because a later setlocale
        // call may overwrite the returned buffer.
        std::string previous = std::setlocale(LC_ALL, nullptr);
        ~RestoreLocale() { std::setlocale(LC_ALL, previous.c_str()); }
    } restore;
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // The decimal separator of this locale is a comma.
    ASSERT_STREQ(",", std::localeconv()->decimal_point);

    std::string path = _dir.file("numbers.plist");
    // Writing and reading both happen under the comma locale. Number functions that follow the
    // locale would write 1.5 as "1,5", and would stop at the point when reading "1.5" and return
    // 1.
    bool written =
        files()->writeToFile(map({{"a", Value(1.5)}, {"b", Value(0.25f)}, {"c", Value(-2.5e-7)}}), path);
    ValueMap back = files()->getValueMapFromFile(path);
    // A file written elsewhere is read too, so a writer and reader that shared the same comma
    // mistake could not hide it from each other.
    ValueMap foreign = files()->getValueMapFromFile(fixture("all_types.plist"));

    ASSERT_TRUE(written);
    std::string text = test::readFile(path);
    EXPECT_NE(std::string::npos, text.find("<real>1.5</real>")) << text;
    EXPECT_NE(std::string::npos, text.find("<real>0.25</real>")) << text;
    EXPECT_NE(std::string::npos, text.find("<real>-2.5e-07</real>")) << text;
    EXPECT_EQ(1.5, back["a"].asDouble());
    // 0.25 is a power of two, so the float and the double are the same number and exact equality
    // holds, unlike for 0.1f.
    EXPECT_EQ(0.25, back["b"].asDouble());
    EXPECT_EQ(-2.5e-7, back["c"].asDouble());
    EXPECT_EQ(3.141592653589793, foreign["pi"].asDouble());
    EXPECT_EQ(1e-10, foreign["tiny"].asDouble());
}

TEST_F(PropertyListTest, AcceptsTheSyntaxOtherWritersUse)
{
    struct Case {
        const char* xml;
        Value expected;
    };
    // Some results worth knowing: 4294967295 has all of its low 32 bits set and so reads as -1; of
    // two equal keys the later value wins; a date or data value takes its key away with it. The
    // <plist> wrapper may be absent, a byte order mark is skipped, and a > inside a quoted
    // attribute does not end the tag.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><!-- a --><plist version=\"1.0\"><!-- b --><dict><!-- c --><key>a</key>"
         "<!-- d --><string>x<!-- e -->y</string></dict><?pi x?></plist><!-- end -->\n",
         Value(map({{"a", Value("xy")}}))},
        {"<plist><string><![CDATA[<b>&amp;</b>]]> and &amp;</string></plist>", Value("<b>&amp;</b> and &")},
        {"<plist><string>a\r\nb\rc</string></plist>", Value("a\nb\nc")},
        {"<plist><string>&#65;&#x42;&#233;&#x1F600;&lt;&gt;&amp;&quot;&apos;</string></plist>",
         Value("AB\xC3\xA9\xF0\x9F\x98\x80<>&\"'")},
        {"<plist><array><true></true><false> </false></array></plist>",
         Value(vec({Value(true), Value(false)}))},
        {"<plist version='1>0' other=\"a/b\"><integer>1</integer></plist>", Value(1)},
        {"<plist><array><integer> 12 </integer><integer>0x10</integer><integer>-0x10</integer>"
         "<integer>+5</integer><integer>4294967295</integer><real>+infinity</real><real>-inf</real>"
         "<real>1E3</real><real> .5 </real></array></plist>",
         Value(vec({Value(12), Value(16), Value(-16), Value(5), Value(-1),
                    Value(std::numeric_limits<double>::infinity()),
                    Value(-std::numeric_limits<double>::infinity()), Value(1000.0), Value(0.5)}))},
        {"\xEF\xBB\xBF<dict><key>k</key><integer>1</integer></dict>", Value(map({{"k", Value(1)}}))},
        {"<plist><dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict></plist>",
         Value(map({{"a", Value(2)}}))},
        {"<plist><dict><key>d</key><date>2020-01-01T00:00:00Z</date><key>b</key><data>AA==</data>"
         "<key>s</key><string>x</string></dict></plist>",
         Value(map({{"s", Value("x")}}))},
        {"<plist><dict><key/><string/></dict></plist>", Value(map({{"", Value("")}}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        Value out;
        std::string error;
        // ASSERT stops here on a refusal, since out would then hold no value to compare.
        ASSERT_TRUE(readPlist(c.xml, out, error)) << error;
        EXPECT_SAME_VALUE(c.expected, out);
    }
}

TEST_F(PropertyListTest, MalformedDocumentsAreRefusedWithAReason)
{
    struct Case {
        std::string xml;
        const char* reason;
    };
    const Case cases[] = {
        {"hello", "text before the root"},
        {"<plist><dict><key>a</key></dict></plist>", "a key without a value"},
        {"<plist><dict><string>a</string></dict></plist>", "expected <key>"},
        {"<plist><array><integer>1</integer></dict></plist>", "mismatched end tag"},
        {"<plist><foo/></plist>", "unknown element"},
        {"<plist><string>&bogus;</string></plist>", "unknown entity"},
        {"<plist><string>&#0;</string></plist>", "invalid character reference"},
        {"<plist><string>&#xD800;</string></plist>", "invalid character reference"},
        {"<!DOCTYPE plist [<!ENTITY x \"y\">]><plist><string>&x;</string></plist>", "internal subset"},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist/>", "unsupported encoding"},
        {"<plist><integer>12a</integer></plist>", "malformed integer"},
        {"<plist><integer></integer></plist>", "malformed integer"},
        {"<plist><integer>99999999999999999999</integer></plist>", "out of range"},
        {"<plist><real>1.5.5</real></plist>", "malformed real"},
        {"<plist><real>1,5</real></plist>", "malformed real"},
        {"<plist><integer>1</integer><integer>2</integer></plist>", "more than one value"},
        {"<plist><integer>1</integer></plist><plist/>", "content after the root"},
        {"<plist><dict>text</dict></plist>", "unexpected text"},
        {"<plist><string>a<b/></string></plist>", "unexpected element inside"},
        {"<key>a</key>", "<key> outside"},
        {"<plist/>", "empty <plist>"},
        {"<plist><true>x</true></plist>", "unexpected content in a boolean"},
        {repeat("<array>", 600), "nesting too deep"},
        {"<plist>\n<array>\n<foo/>", "line 3: unknown element"},
    };
    for (const Case& c : cases) {
        // The nesting case is 4200 characters long, so the trace shows only its start.
        SCOPED_TRACE(c.xml.substr(0, 80));
        // Starts with a known value, so that the checks below can tell an untouched destination
        // from one that was cleared or half filled.
        Value out(7);
        std::string error;
        EXPECT_FALSE(readPlist(c.xml, out, error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        // A failed read leaves the destination as it was.
        EXPECT_EQ(Value::Type::INTEGER, out.getType());
        EXPECT_EQ(7, out.asInt());
    }
}

TEST_F(PropertyListTest, EveryTruncationFailsCleanlyWithOneLogLine)
{
    for (const char* name : {"all_types.plist", "all_types_binary.plist"}) {
        SCOPED_TRACE(name);
        std::string whole = test::readFile(fixture(name));
        ASSERT_FALSE(whole.empty());
        // An XML file is complete once its last ">" has arrived; only trailing blanks may go.
        size_t complete =
            whole.find_last_of('>') == std::string::npos ? whole.size() : whole.find_last_of('>') + 1;
        // In a binary file a ">" is just a byte that happens to have that value. Its trailer takes
        // up the last 32 bytes, so losing even one byte at the end breaks it.
        if (whole.compare(0, 6, "bplist") == 0)
            complete = whole.size();
        // Runs from empty input up to one byte short of complete.
        for (size_t cut = 0; cut < complete; ++cut) {
            Value out;
            std::string error;
            // The pointer still leads to the whole file and only the length shrinks, so a reader
            // that ignored the length would find the missing part and wrongly succeed.
            ASSERT_FALSE(engine::plist::read(whole.data(), cut, out, error)) << "cut at " << cut;
            ASSERT_FALSE(error.empty());
        }
        // Through the file utilities: an empty map and one line naming the file.
        std::string path = _dir.write("cut.plist", whole.substr(0, complete / 2));
        test::LogCapture log;
        EXPECT_TRUE(files()->getValueMapFromFile(path).empty());
        std::string text = log.take();
        // Counting newlines in the captured text shows that the failure is reported once, not
        // again by each layer it passes through.
        EXPECT_EQ(1, std::count(text.begin(), text.end(), '\n')) << text;
        EXPECT_NE(std::string::npos, text.find(path)) << text;
    }
}

TEST_F(PropertyListTest, DamagedBytesNeverCrashTheReader)
{
    // Flipped bits anywhere in either format: the result may be a value or a refusal, but the
    // reader must stay inside the buffer (the sanitizer build checks that).
    for (const char* name : {"all_types.plist", "all_types_binary.plist"}) {
        std::string whole = test::readFile(fixture(name));
        int refused = 0;
        for (size_t at = 0; at < whole.size(); ++at) {
            // The masks flip the lowest bit, bit 4, the top bit and then the whole byte, so each
            // position is tried with small and large changes.
            for (unsigned char mask : {0x01, 0x10, 0x80, 0xFF}) {
                // A new copy each time keeps the damage to a single byte.
                std::string damaged = whole;
                damaged[at] = static_cast<char>(damaged[at] ^ mask);
                Value out;
                std::string error;
                refused += engine::plist::read(damaged.data(), damaged.size(), out, error) ? 0 : 1;
            }
        }
        // Guards the test itself: a reader that accepted everything would otherwise pass.
        EXPECT_GT(refused, 0) << name;
    }
}

namespace {

// A binary list with one-byte offsets and references; object 0 is the root.
std::string makeBinaryPlist(const std::vector<std::string>& objects)
{
    // The header is 8 bytes long, so object 0 starts at offset 8.
    std::string out = "bplist00";
    std::vector<size_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    size_t table = out.size();
    // Offsets are stored in one byte, so the objects and header together must stay below 256
    // bytes. The largest list here has 41 objects in 122 bytes, which puts its table at 130.
    for (size_t offset : offsets)
        out.push_back(static_cast<char>(offset));
    // The trailer's fields are big-endian, so a small number goes into the last byte of its field:
    // 6 and 7 are the sizes of an offset and of a reference, 15 ends the object count and 31 the
    // table's position. The root index stays zero, which makes object 0 the root.
    std::string trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = static_cast<char>(objects.size());
    trailer[31] = static_cast<char>(table);
    return out + trailer;
}

// Takes ints, so values above 0x7F need no cast, and keeps zero bytes, at which a string built
// from a plain literal would end.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

} // namespace

// In a binary dictionary all key references come before the value references. 0xD3 announces three
// pairs, so 1, 4, 5 are keys and 2, 3, 6 their values: "f" goes with the real, "u" with the UTF-16
// text and 7 with "dropped". The text counts three units, 00E9 and the surrogate pair D83D DE00,
// which is one character.
TEST_F(PropertyListTest, BinaryListsKeepFloatsAndRefuseHostileStructure)
{
    // dict { "f": 1.5f (a 4-byte real), "u": UTF-16 "é😀", 7: "dropped" (a key that is no string) }
    std::string list = makeBinaryPlist({
        bytes({0xD3, 1, 4, 5, 2, 3, 6}),
        bytes({0x51, 'f'}),
        bytes({0x22, 0x3F, 0xC0, 0x00, 0x00}),
        bytes({0x63, 0x00, 0xE9, 0xD8, 0x3D, 0xDE, 0x00}),
        bytes({0x51, 'u'}),
        bytes({0x10, 7}),
        bytes({0x57, 'd', 'r', 'o', 'p', 'p', 'e', 'd'}),
    });
    Value out;
    std::string error;
    ASSERT_TRUE(engine::plist::read(list.data(), list.size(), out, error)) << error;
    // The binary format has a 4-byte real, so this value stays a FLOAT, unlike in XML. The pair
    // whose key is a number vanishes without failing the read.
    EXPECT_SAME_VALUE(Value(map({{"f", Value(1.5f)}, {"u", Value("\xC3\xA9\xF0\x9F\x98\x80")}})), out);

    // Each of the 40 arrays refers twice to the next object, so 41 small objects unfold into 2^40
    // leaves, about 1.1 million million. There is no cycle and the depth is modest, so it takes a
    // limit on the number of values to stop this.
    std::vector<std::string> exponential;
    for (int i = 0; i < 40; ++i)
        exponential.push_back(bytes({0xA2, i + 1, i + 1}));
    exponential.push_back(bytes({0x10, 1}));

    struct Case {
        std::string data;
        const char* reason;
    };
    // In order: an array that contains itself; a reference to object 5 where only object 0 exists;
    // a string that claims 255 characters and has one; a low surrogate with no high one before it;
    // an unknown marker; the doubling arrays; and a file one byte too short for header and
    // trailer.
    const Case cases[] = {
        {makeBinaryPlist({bytes({0xA1, 0})}), "reference cycle"},
        {makeBinaryPlist({bytes({0xA1, 5})}), "object reference out of range"},
        {makeBinaryPlist({bytes({0x5F, 0x10, 0xFF, 'a'})}), "truncated object"},
        {makeBinaryPlist({bytes({0x63, 0xDC, 0x00, 0, 'a', 0, 'b'})}), "invalid UTF-16"},
        {makeBinaryPlist({bytes({0x70})}), "unknown object type"},
        {makeBinaryPlist(exponential), "too many values"},
        {std::string("bplist00") + std::string(31, '\0'), "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Value untouched(3);
        std::string why;
        EXPECT_FALSE(engine::plist::read(c.data.data(), c.data.size(), untouched, why));
        EXPECT_NE(std::string::npos, why.find(c.reason)) << why;
        EXPECT_EQ(3, untouched.asInt());
    }
}

TEST_F(PropertyListTest, UnwritableContentFailsAndKeepsTheOldFile)
{
    std::string path = _dir.write("keep.plist", "old contents");
    // Control characters such as 0x07 and 0x01 are not allowed in XML 1.0, even as references.
    // 0xC3 begins a two-byte UTF-8 sequence that is cut off, and 0xFF never occurs in UTF-8. The
    // bad text sits in values, in a key and two lists deep, so the check has to cover them all.
    const ValueMap bad[] = {
        map({{"s", Value("bell \x07")}}),
        map({{"s", Value("cut \xC3")}}),
        map({{"bad \xFF key", Value(1)}}),
        map({{"deep", Value(vec({Value(vec({Value("\x01")}))}))}}),
    };
    for (const ValueMap& m : bad) {
        // A new capture for each map ties the single line to that one write.
        test::LogCapture log;
        EXPECT_FALSE(files()->writeToFile(m, path));
        EXPECT_EQ(1, log.lineCount());
    }
    test::LogCapture log;
    // The content is fine here and only the folder is missing; the writer does not create it.
    EXPECT_FALSE(files()->writeToFile(map({{"a", Value(1)}}), _dir.file("missing/folder/x.plist")));
    EXPECT_EQ(1, log.lineCount());
    // Checked after all the failed writes: a writer that opened the file before it knew the
    // content was good would have emptied it.
    EXPECT_EQ("old contents", test::readFile(path));
}

TEST_F(PropertyListTest, DataOfEitherFormatReadsAsADictionary)
{
    std::string xml = test::readFile(fixture("sprite_sheet.plist"));
    ValueMap sheet = files()->getValueMapFromData(xml.data(), static_cast<int>(xml.size()));
    // Indexing a map with a missing key adds an empty Value, so the type is asserted before the
    // entry is used as a map.
    ASSERT_EQ(Value::Type::MAP, sheet["frames"].getType());
    const ValueMap& frame = sheet["frames"].asValueMap().at("frame_01.png").asValueMap();
    // The rectangle is plain text to the property list reader, which leaves its numbers unparsed.
    EXPECT_EQ("{{32,0},{32,48}}", frame.at("frame").asString());
    EXPECT_TRUE(frame.at("rotated").asBool());
    EXPECT_EQ(2, sheet["metadata"].asValueMap().at("format").asInt());

    std::string binary = test::readFile(fixture("all_types_binary.plist"));
    EXPECT_EQ(42,
              files()->getValueMapFromData(binary.data(), static_cast<int>(binary.size()))["int"].asInt());

    // An array root is not a dictionary: empty, with one line.
    std::string array = test::readFile(fixture("array_root.plist"));
    test::LogCapture log;
    EXPECT_TRUE(files()->getValueMapFromData(array.data(), static_cast<int>(array.size())).empty());
    // The first 100 bytes end before the root is closed, so this is refused like a cut file and
    // accounts for the second log line.
    EXPECT_TRUE(files()->getValueMapFromData(xml.data(), 100).empty());
    EXPECT_EQ(2, log.lineCount());
}

// The test programs compile their files in batches: the macro stays in this file.
#undef EXPECT_SAME_VALUE
