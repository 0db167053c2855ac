#include "tests/app/form_fixture.h"

namespace velmor::app {
namespace {

using ::testing::ElementsAre;

TEST_F(FormTest, PrintAsksForThePrinterFirst) {
  host_.printerAnswers = {false, true};
  form_.Button6Click();
  EXPECT_THAT(host_.calls, ElementsAre("setup"));
  Next("3", "1");
  form_.Button6Click();
  EXPECT_THAT(host_.calls, ElementsAre("setup", "setup", "print 3 5x5"));
  form_.menpvClick();
  EXPECT_EQ(host_.calls.back(), "preview 3");
}

// More than 50 pages are asked about before printing or previewing; "no" produces nothing.
TEST_F(FormTest, ManyPagesAreAskedAboutFirst) {
  Next("3", "1");
  host_.pages = 50;
  host_.printerAnswers = {true, true, true};
  form_.Button6Click();
  EXPECT_THAT(host_.calls, ElementsAre("setup", "print 3 5x5"));

  host_.calls.clear();
  host_.pages = 51;
  host_.manyPagesAnswers = {false, true, false, true};
  form_.Button6Click();
  EXPECT_EQ(host_.pagesQuestion, "Результат займёт 51 страницу. Продолжить?");
  form_.Button6Click();
  form_.menpvClick();
  form_.menpvClick();
  EXPECT_THAT(host_.calls, ElementsAre("setup", "ask pages", "setup", "ask pages", "print 3 5x5",
                                       "ask pages", "ask pages", "preview 3"));
}

TEST(ManyPagesQuestion, TheNounAgreesWithTheNumber) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {51, "51 страницу"},   {52, "52 страницы"},     {54, "54 страницы"},
      {55, "55 страниц"},    {111, "111 страниц"},    {112, "112 страниц"},
      {122, "122 страницы"}, {1001, "1001 страницу"}, {60, "60 страниц"}};
  for (const auto& [pages, words] : cases)
    EXPECT_EQ(ManyPagesQuestion(pages), std::string("Результат займёт ") + words + ". Продолжить?");
}

// At step 4 the Karnaugh map shows the function chosen, with the term clicked in the result text
// highlighted; every function's map is printed after the texts; past six variables there is none.
TEST_F(FormTest, KarnaughMapFollowsTheChosenFunctionAndTerm) {
  Next("3", "2");  // a full adder: f1 the sum, f2 the carry
  std::vector<std::string> values;
  for (unsigned line = 0; line < 8; ++line) {
    values.push_back(std::popcount(line) % 2 ? "1" : "0");
    values.push_back(std::popcount(line) >= 2 ? "1" : "0");
  }
  Fill(values);
  form_.Button1Click();
  form_.Button1Click();
  ASSERT_EQ(form_.ws.step, 4);
  ASSERT_TRUE(form_.Karnaugh1.visible);
  EXPECT_THAT(form_.Karnaugh1.functions, ElementsAre("f1", "f2"));
  EXPECT_EQ(form_.Karnaugh1.term, -1);

  // The line of a function's formula, its number, and the byte where its second part starts.
  auto formula = [&](const std::string& name, std::string_view separator) {
    std::istringstream in(form_.Memo1.text);
    std::string line;
    for (int i = 0; std::getline(in, line); ++i)
      if (line.rfind(name + " = ", 0) == 0)
        return std::tuple(line, i, line.find(separator) + separator.size());
    ADD_FAILURE() << "no formula of " << name;
    return std::tuple(std::string(), -1, std::size_t{0});
  };
  auto marked = [](const io::Picture& p) {
    std::vector<std::string> out;
    for (const auto& label : p.labels)
      if (label.text.rfind("* ", 0) == 0) out.push_back(label.text);
    return out;
  };
  const auto [carry, carryLine, second] = formula("f2", " ∨ ");
  form_.Memo1Click(carryLine, second + 1);
  EXPECT_EQ(form_.Karnaugh1.function, 1);
  EXPECT_EQ(form_.Karnaugh1.term, 1);
  const std::size_t end = carry.find(" ∨ ", second);
  EXPECT_THAT(marked(form_.KarnaughPicture()),
              ElementsAre("* 2. " + carry.substr(second, end - second)));
  form_.Memo1Click(carryLine, 1);  // on the name
  EXPECT_EQ(form_.Karnaugh1.term, -1);
  EXPECT_THAT(marked(form_.KarnaughPicture()), testing::IsEmpty());
  form_.Memo1Click(carryLine, second + 1);
  form_.KarnaughFunctionChange(0);
  EXPECT_EQ(form_.Karnaugh1.function, 0);
  EXPECT_EQ(form_.Karnaugh1.term, -1);

  host_.printerAnswers = {true};
  form_.Button6Click();
  EXPECT_EQ(host_.printedPictures, 2u);

  // CNF: a sum is drawn over the cells where it is 0, none of which is a 1 of its function.
  form_.menotherClick();
  ASSERT_TRUE(form_.Karnaugh1.visible);
  const auto [sum, sumLine, secondSum] = formula("f1", "·");
  form_.Memo1Click(sumLine, secondSum + 2);
  ASSERT_EQ(form_.Karnaugh1.term, 1);
  std::string piece = sum.substr(secondSum, sum.find("·", secondSum) - secondSum);
  if (piece.front() == '(') piece = piece.substr(1, piece.size() - 2);
  ASSERT_THAT(marked(form_.KarnaughPicture()), ElementsAre("* 2. " + piece));
  // The lines where the sum is 0: none of its literals is 1. The function is never 1 there.
  auto sumIsZero = [&](std::uint32_t line) {
    for (int p = 0; p < 3; ++p) {
      const std::string var = "x" + std::to_string(3 - p);
      const int bit = static_cast<int>(line >> (2 - p) & 1u);
      if (piece.find("¬" + var) != std::string::npos
              ? bit == 0
              : piece.find(var) != std::string::npos && bit == 1)
        return false;
    }
    return true;
  };
  const FunctionTable table = ReadFunctionTable(form_.ws, form_.StringGrid1);
  for (std::uint32_t line = 0; line < 8; ++line)
    if (sumIsZero(line)) {
      EXPECT_EQ(table.ones[line] & 1, 0u) << line;
    }
  // Every red side runs through a cell where the sum is 0 (its middle lies inside the cell: the
  // sides are set in from the grid lines).
  const engine::KarnaughMap map = engine::BuildKarnaugh(table, 0);
  const io::Picture picture = form_.KarnaughPicture();
  const int left = picture.lines.front().x0, top = picture.lines.front().y0;
  int red = 0;
  for (const io::Picture::Line& l : picture.lines) {
    if (l.rgb != kHighlight) continue;
    ++red;
    const int col = ((l.x0 + l.x1) / 2 - left) / kKarnaughCell;
    const int row = ((l.y0 + l.y1) / 2 - top) / kKarnaughCell;
    ASSERT_TRUE(col >= 0 && col < map.cols && row >= 0 && row < map.rows);
    EXPECT_TRUE(sumIsZero(map.Line(row, col))) << row << "," << col;
  }
  EXPECT_GT(red, 0);

  host_.saveChoices = {SaveChoice::kDiscard};  // the adder's edits
  NewTable(form_, 7, 1);
  form_.StringGrid1.SetCell(7, 1, "1");
  form_.StringGrid1.SetCell(7, 2, "0");
  form_.Button1Click();
  form_.Button1Click();
  ASSERT_EQ(form_.ws.step, 4);
  EXPECT_FALSE(form_.Karnaugh1.visible);
  EXPECT_TRUE(form_.KarnaughPictures().empty());
}

}  // namespace
}  // namespace velmor::app
