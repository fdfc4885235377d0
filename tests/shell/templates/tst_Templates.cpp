// Label: widget
#include "CBroadcastEngine.h"
#include "CDocumentWidget.h"
#include "CPreviewBase.h"
#include "CPreviewWithSwapButton.h"
#include "CPublishButton.h"
#include "CRightSideWidget.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "PostCounter.h"
#include "Template1.h"
#include "Template2.h"
#include "Template3.h"
#include "Template4.h"
#include "Template5.h"
#include "Template6.h"
#include "TestDataDir.h"

#include <QtTest>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

namespace {

// Qt's warnings that a widget of a form got a second layout, while alive.
class LayoutWarnings
{
public:
    // Installs the handler and keeps the previous one, which the destructor restores. This limits
    // recording to the object's lifetime.
    LayoutWarnings() { m_previous = qInstallMessageHandler(&LayoutWarnings::handle); }
    ~LayoutWarnings() { qInstallMessageHandler(m_previous); }
    static QStringList &seen()
    {
        // A single list shared by every instance. construction clears it before each build.
        static QStringList messages;
        return messages;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Only messages containing this phrase are recorded.
        if (message.contains(QLatin1String("which already has a layout")))
            seen() << message;
        // Every message is still passed on to the previous handler, so normal output is kept.
        if (m_previous)
            m_previous(type, context, message);
    }
    static inline QtMessageHandler m_previous = nullptr;
};

} // namespace

class tst_Templates : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    // Counts resizeRenderSize posts. It is reset in init so each test counts from zero.
    PostCounter m_resizePosts;

    static void enterRoom(int type)
    {
        // The login JSON carries the type as its module field. build calls this first, so the room
        // holds the type when the layout is constructed.
        CRoomInfo::instance()->parseLoginResult(
            QStringLiteral(R"({"module":%1,"name":"Demo","user":{"id":"v1","name":"Teacher"}})").arg(type));
    }

    static std::unique_ptr<ITemplateBase> build(int type)
    {
        enterRoom(type);
        // Types 5 and 100 both build Template5. Any unlisted type returns nullptr, which the tests
        // would dereference.
        switch (type) {
        case 1: return std::make_unique<Template1>();
        case 2: return std::make_unique<Template2>();
        case 3: return std::make_unique<Template3>();
        case 4: return std::make_unique<Template4>();
        case 5:
        case 100: return std::make_unique<Template5>();
        case 6: return std::make_unique<Template6>();
        }
        return nullptr;
    }

    static void enter(QObject* widget)
    {
        // A synthetic Enter event stands in for hovering, which is what shows and hides the
        // collapse buttons.
        QEvent event(QEvent::Enter);
        QCoreApplication::sendEvent(widget, &event);
    }

    static QWidget* child(QWidget* layout, const char* name)
    {
        auto* found = layout->findChild<QWidget*>(QLatin1String(name));
        // A miss is logged by name and returns null; callers dereference it, so the warning shows
        // which child was missing.
        if (!found)
            qWarning() << "no child" << name;
        return found;
    }

    // The document widget's two collapse buttons: 14 px wide at the left, 16 at the right.
    static QPushButton* documentCollapseButton(QWidget* documentWidget, bool left)
    {
        for (QPushButton* button : documentWidget->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Only direct children are searched, and the two buttons are told apart by width
            // alone, so the widths must already be set.
            if (button->width() == (left ? 14 : 16))
                return button;
        }
        return nullptr;
    }

    // The collapse buttons of the video layouts are their direct push-button children.
    static QPushButton* leftCollapseButton(QWidget* layout)
    {
        const auto buttons = layout->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
        return buttons.isEmpty() ? nullptr : buttons.first();
    }

    static QPushButton* rightCollapseButton(QWidget* layout)
    {
        // The right button lives in bigScreenMiddleWidget, not directly in the layout.
        QWidget* middle = child(layout, "bigScreenMiddleWidget");
        const auto buttons = middle->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
        return buttons.isEmpty() ? nullptr : buttons.first();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(CBroadcastEngine::instance());
        GEosSubscribe("resizeRenderSize", &m_resizePosts, SLOT(onPost()));
    }

    void init() { m_resizePosts.count = 0; }

    void construction_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("layoutClass");
        QTest::addColumn<QString>("renderClass");
        QTest::addColumn<QString>("middleName");
        QTest::addColumn<bool>("rightPanel");
        QTest::addColumn<bool>("qaTab");
        QTest::addColumn<bool>("chatTab");
        QTest::addColumn<bool>("userTab");
        QTest::addColumn<QSize>("publishSize"); // video layouts only
        // Types 4, 5 and 100 use the swap-button preview and docMiddleWidget. Type 1 alone has no
        // right panel.
        QTest::newRow("1") << 1 << "Template1" << "CPreviewBase" << "bigScreenMiddleWidget" << false << false << false << false << QSize(92, 32);
        QTest::newRow("2") << 2 << "Template2" << "CPreviewBase" << "bigScreenMiddleWidget" << true << true << true << true << QSize(92, 32);
        QTest::newRow("3") << 3 << "Template3" << "CPreviewBase" << "bigScreenMiddleWidget" << true << false << true << true << QSize(92, 32);
        QTest::newRow("4") << 4 << "Template4" << "CPreviewWithSwapButton" << "docMiddleWidget" << true << false << true << true << QSize(60, 24);
        QTest::newRow("5") << 5 << "Template5" << "CPreviewWithSwapButton" << "docMiddleWidget" << true << true << true << true << QSize(60, 24);
        QTest::newRow("100") << 100 << "Template5" << "CPreviewWithSwapButton" << "docMiddleWidget" << true << true << true << true << QSize(60, 24);
        QTest::newRow("6") << 6 << "Template6" << "CPreviewBase" << "bigScreenMiddleWidget" << true << true << false << false << QSize(92, 32);
    }

    void construction()
    {
        QFETCH(int, type);
        QFETCH(QString, layoutClass);
        QFETCH(QString, renderClass);
        QFETCH(QString, middleName);
        QFETCH(bool, rightPanel);
        QFETCH(bool, qaTab);
        QFETCH(bool, chatTab);
        QFETCH(bool, userTab);
        QFETCH(QSize, publishSize);

        LayoutWarnings::seen().clear();
        std::unique_ptr<ITemplateBase> layout;
        {
            // Warnings are recorded only while the layout is built. The scope ends before the
            // assertions.
            const LayoutWarnings watching;
            layout = build(type);
        }
        QCOMPARE(LayoutWarnings::seen(), QStringList());
        QCOMPARE(QString::fromLatin1(layout->metaObject()->className()), layoutClass);
        QCOMPARE(layout->objectName(), layoutClass);

        QWidget* render = layout->renderWidget();
        QVERIFY(qobject_cast<CPreviewBase*>(render));
        QCOMPARE(QString::fromLatin1(render->metaObject()->className()), renderClass);
        QVERIFY(layout->isAncestorOf(render));
        // A document widget exists exactly for types 4, 5 and 100.
        QCOMPARE(layout->documentWidget() != nullptr, type == 4 || type == 5 || type == 100);
        if (layout->documentWidget())
            QVERIFY(qobject_cast<CDocumentWidget*>(layout->documentWidget()));
        QVERIFY(layout->findChild<QWidget*>(middleName));

        auto* panel = layout->findChild<CRightSideWidget*>(QStringLiteral("rightWidget"));
        QCOMPARE(panel != nullptr, rightPanel);
        if (panel) {
            auto* pages = panel->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
            // For each tab, whether its button is shown must agree with whether its page is in the
            // stack.
            QCOMPARE(!child(panel, "qaBtn")->isHidden(), qaTab);
            QCOMPARE(pages->indexOf(child(panel, "onlineQuestion_AnswerWidget")) >= 0, qaTab);
            QCOMPARE(!child(panel, "chatBtn")->isHidden(), chatTab);
            QCOMPARE(pages->indexOf(child(panel, "chatWidget")) >= 0, chatTab);
            QCOMPARE(!child(panel, "onlineUserBtn")->isHidden(), userTab);
            QCOMPARE(pages->indexOf(child(panel, "onlineUserListWidget")) >= 0, userTab);
        }
        // Only the video layouts are checked for the sources widget, the volume widget, a record
        // button (named "recordBtn" in type 3 only) and the publish button's maximum size.
        if (type != 4 && type != 5 && type != 100) {
            QCOMPARE(child(layout.get(), "widget_9")->metaObject()->className(), "sourceManagerWidget");
            QCOMPARE(child(layout.get(), "widget")->metaObject()->className(), "VolumeWidget");
            QVERIFY(layout->findChild<QWidget*>(type == 3 ? QStringLiteral("recordBtn") : QStringLiteral("recordButton")));
            auto* publish = layout->findChild<CPublishButton*>(QStringLiteral("streamButton_3"));
            QVERIFY(publish);
            QCOMPARE(publish->maximumSize(), publishSize);
        }
    }

    void videoLayoutCollapse_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("barName");
        QTest::addColumn<int>("fullModePosts");
        QTest::newRow("2") << 2 << "widget_14" << 0;
        QTest::newRow("3") << 3 << "widget_14" << 0;
        QTest::newRow("6") << 6 << "widget_16" << 1;
    }

    void videoLayoutCollapse()
    {
        QFETCH(int, type);
        QFETCH(QString, barName);
        QFETCH(int, fullModePosts);
        std::unique_ptr<ITemplateBase> layout = build(type);
        layout->resize(1200, 700);
        layout->show();
        QVERIFY(QTest::qWaitForWindowExposed(layout.get()));
        QWidget* sources = child(layout.get(), "widget_9");
        QWidget* preview = layout->renderWidget();
        QWidget* bar = layout->findChild<QWidget*>(barName);
        QWidget* panel = child(layout.get(), "rightWidget");
        QWidget* middle = child(layout.get(), "bigScreenMiddleWidget");
        QPushButton* left = leftCollapseButton(layout.get());
        QPushButton* right = rightCollapseButton(layout.get());
        QVERIFY(left && right);
        // Both collapse buttons start hidden and appear only on hover.
        QVERIFY(left->isHidden() && right->isHidden());

        // Hovering the sources widget shows the left button at x 230. Clicking it hides the
        // sources, moves the button to x 1 and posts one resize.
        enter(sources);
        QVERIFY(left->isVisible());
        QCOMPARE(left->geometry(), QRect(230, 20, 14, 46));
        left->click();
        QVERIFY(sources->isHidden());
        QCOMPARE(left->geometry(), QRect(1, 20, 14, 46));
        QCOMPARE(m_resizePosts.count, 1);
        // While the sources are collapsed, hovering the preview still shows the button.
        enter(preview);
        QVERIFY(left->isVisible());
        left->click();
        QVERIFY(!sources->isHidden());
        // After expanding, the button stays at x 1 until the next hover over the sources moves it
        // back to 230.
        QCOMPARE(left->x(), 1);
        enter(sources);
        QCOMPARE(left->x(), 230);
        enter(preview);
        QVERIFY(left->isHidden());

        enter(panel);
        QVERIFY(right->isVisible());
        right->click();
        QVERIFY(panel->isHidden());
        QVERIFY(right->isVisible());
        // The count is 3: one post for the collapse, one for the expand and one for the right
        // collapse.
        QCOMPARE(m_resizePosts.count, 3);
        layout->resize(1300, 700);
        // After the resize, the right button follows the middle widget's right edge; e.g. a middle
        // width of 900 gives x 886.
        QTRY_COMPARE(right->geometry(), QRect(middle->width() - 14, 20, 14, 46));
        enter(bar);
        QVERIFY(right->isVisible());

        m_resizePosts.count = 0;
        // Leaving full mode hides everything but the right panel and hides both buttons. It posts
        // resizes only for type 6.
        layout->setFullMode(false);
        QVERIFY(sources->isHidden() && preview->isHidden() && bar->isHidden());
        QVERIFY(!panel->isHidden());
        QVERIFY(middle->isHidden());
        QVERIFY(left->isHidden() && right->isHidden());
        QCOMPARE(m_resizePosts.count, fullModePosts);
        // Hovering no longer shows either button while not in full mode.
        enter(sources);
        enter(panel);
        QVERIFY(left->isHidden() && right->isHidden());

        layout->setFullMode(true);
        QVERIFY(!sources->isHidden() && !preview->isHidden() && !bar->isHidden() && !panel->isHidden());
        QVERIFY(!middle->isHidden());
        // Back in full mode every part shows again, and the right button keeps its checked state.
        QVERIFY(right->isChecked());
    }

    void documentLayoutPanel_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("fullModePosts");
        QTest::newRow("4") << 4 << 0;
        QTest::newRow("5") << 5 << 1;
    }

    void documentLayoutPanel()
    {
        QFETCH(int, type);
        QFETCH(int, fullModePosts);
        std::unique_ptr<ITemplateBase> layout = build(type);
        layout->resize(1200, 700);
        layout->show();
        QVERIFY(QTest::qWaitForWindowExposed(layout.get()));
        QWidget* document = layout->documentWidget();
        QWidget* panel = child(layout.get(), "rightWidget");
        QWidget* pages = child(document, "docViewStackWidget");
        QPushButton* right = documentCollapseButton(document, false);
        QVERIFY(right);

        enter(panel);
        // The right button shows while the panel is hovered and hides over the document pages.
        QVERIFY(right->isVisible());
        enter(pages);
        QVERIFY(right->isHidden());

        enter(panel);
        right->click();
        // Once the panel is collapsed, the button stays visible even over the pages.
        QVERIFY(panel->isHidden());
        QTRY_VERIFY(right->isVisible());
        enter(pages);
        QVERIFY(right->isVisible());
        right->click();
        QVERIFY(!panel->isHidden());
        // Collapsing and expanding the document layout's panel posts no resize.
        QCOMPARE(m_resizePosts.count, 0);

        // Leaving full mode hides the document and the right button. Only type 5 posts a resize.
        layout->setFullMode(false);
        QVERIFY(document->isHidden());
        QVERIFY(!panel->isHidden());
        QVERIFY(right->isHidden());
        QCOMPARE(m_resizePosts.count, fullModePosts);
        enter(panel);
        QVERIFY(right->isHidden());
        layout->setFullMode(true);
        QVERIFY(!document->isHidden());
        QVERIFY(right->isVisible());
        // Full mode shows the document and both collapse buttons again.
        QVERIFY(documentCollapseButton(document, true)->isVisible());
    }

    // Leaving the mini client shows both collapse buttons at their places for
    // the full size, not where they were left.
    void documentCollapseButtonsAfterMini_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("4") << 4;
        QTest::newRow("5") << 5;
    }

    void documentCollapseButtonsAfterMini()
    {
        QFETCH(int, type);
        std::unique_ptr<ITemplateBase> layout = build(type);
        layout->resize(1200, 700);
        layout->show();
        QVERIFY(QTest::qWaitForWindowExposed(layout.get()));
        QWidget* document = layout->documentWidget();
        // The narrow size reached in mini mode must not decide where the buttons land after
        // returning to 1200 px.
        layout->setFullMode(false);
        layout->resize(320, 700);
        layout->setFullMode(true);
        layout->resize(1200, 700);
        QWidget* pages = child(document, "widget_resizeEvent");
        QPushButton* left = documentCollapseButton(document, true);
        QPushButton* right = documentCollapseButton(document, false);
        // The right button's x is 214 plus the pages' width plus 11; e.g. a pages width of 700
        // gives x 925. The left button sits at x 241.
        QTRY_COMPARE(right->geometry(), QRect(214 + pages->width() + 11, 20, 16, 46));
        QCOMPARE(left->geometry(), QRect(241, 20, 14, 46));
        QVERIFY(left->isVisible() && right->isVisible());
    }

    void layoutOneOnlySignals()
    {
        std::unique_ptr<ITemplateBase> layout = build(1);
        // Layout 1 signals the resize only through its own signal: one emission, no bus post and
        // no collapse buttons.
        QSignalSpy resized(layout.get(), &ITemplateBase::resizeRenderWidget);
        layout->setFullMode(false);
        QCOMPARE(resized.count(), 1);
        QCOMPARE(m_resizePosts.count, 0);
        QVERIFY(layout->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    }
};

QTEST_MAIN(tst_Templates)
#include "tst_Templates.moc"
