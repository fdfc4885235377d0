// Label: widget
// The settings form as designed: built on a bare dialog, and as the settings
// dialog leaves it after construction.
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CSystemSettingWindow.h"
#include "TestDataDir.h"
#include "ui_CSystemSettingWindow.h"

#include <QFile>
#include <QtTest>

namespace {

// Row, column, row span and column span in the grid, or empty when the
// widget is not placed in it directly.
QString cellOf(QGridLayout* grid, QWidget* widget)
{
    // Checks the generated settings form on a bare QDialog: dialog size, margins, layout order,
    // each named widget's class, grid cell and properties, and the lines' gradient style. It then
    // checks what CSystemSettingWindow hides after construction in each module. cellOf turns a
    // grid position into "row,column,rows,columns" so data rows can give cells as text. For
    // example, a line at row 0 spanning columns 1 to 3 is "0,1,1,3". Widgets held in a nested
    // layout give an empty string, because the grid's indexOf does not find them.
    const int index = grid->indexOf(widget);
    if (index < 0)
        return QString();
    // getItemPosition writes all four values; zero only keeps them defined.
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    return QStringLiteral("%1,%2,%3,%4").arg(row).arg(column).arg(rows).arg(columns);
}

} // namespace

// A fresh form is built in each test function, so no state passes between rows.
class tst_CSystemSettingWindowForm : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        // The engine must exist before any dialog is built in hiddenRows.
        QVERIFY(CBroadcastEngine::instance());
    }

    void dialogProperties()
    {
        QDialog dialog;
        Ui_CSystemSettingWindow form;
        form.setupUi(&dialog);
        QCOMPARE(dialog.objectName(), QStringLiteral("CSystemSettingWindow"));
        // Equal minimum and maximum widths fix the width at 420, while the height may range from 0
        // to 8888.
        QCOMPARE(dialog.size(), QSize(420, 849));
        QCOMPARE(dialog.minimumSize(), QSize(420, 0));
        QCOMPARE(dialog.maximumSize(), QSize(420, 8888));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("CSystemSettingWindow"));
        const QString style = dialog.styleSheet();
        // The style sheet names both combo arrow images, and each must exist in the compiled
        // resources.
        for (const char* image : {":/newMac/Resources/newMac/comboDown.png", ":/newMac/Resources/newMac/comboUp.png"}) {
            QVERIFY2(style.contains(QLatin1String(image)), image);
            QVERIFY2(QFile::exists(QLatin1String(image)), image);
        }

        QCOMPARE(form.verticalLayout->spacing(), 6);
        QCOMPARE(form.verticalLayout->contentsMargins(), QMargins(5, 3, 5, 21));
        QCOMPARE(form.gridLayout_2->horizontalSpacing(), 6);
        QCOMPARE(form.gridLayout_2->verticalSpacing(), 15);
        QCOMPARE(form.gridLayout_2->contentsMargins(), QMargins(30, 10, 10, 10));
        // The vertical order is title bar, then the grid, then the prompt.
        QCOMPARE(form.verticalLayout->indexOf(form.titlebar), 0);
        QCOMPARE(form.verticalLayout->itemAt(1)->layout(), form.gridLayout_2);
        QCOMPARE(form.verticalLayout->indexOf(form.label_prompt), 2);
        QCOMPARE(form.label_prompt->alignment(), Qt::AlignCenter);
        // Only a fragment of the prompt and its colour span are matched, not the whole rich text.
        QVERIFY(form.label_prompt->text().contains(QString::fromUtf8("推流状态下，无法修改某些属性")));
        QVERIFY(form.label_prompt->text().contains(QLatin1String("style=\" color:#f65e59;\"")));
        QCOMPARE(form.horizontalLayout_7->spacing(), 0);
        QCOMPARE(form.horizontalLayout_7->contentsMargins().right(), 0);
        QCOMPARE(form.horizontalLayout_8->contentsMargins(), QMargins());
        QCOMPARE(form.horizontalLayout_8->spacing(), 6);
        // 4:3 is the ratio checked in the form itself, before the dialog reads any settings.
        QVERIFY(form.radioButton_4_3->isChecked());
        QCOMPARE(form.Checkbox_convert2FlashPPT->toolTip(), QString::fromUtf8("仅对启用后上传的ppt生效"));
    }

    void widgets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QVariantMap>("properties");

        // Shared size maps for the fixed label and combo sizes.
        const QVariantMap label{{"minimumSize", QSize(60, 14)}, {"maximumSize", QSize(60, 14)}};
        const QVariantMap combo{{"minimumSize", QSize(190, 24)}, {"maximumSize", QSize(190, 24)}};
        // The map is taken by value, so each row gets its own copy and the shared maps stay
        // unchanged.
        auto with = [](QVariantMap map, const QString& key, const QVariant& value) {
            map.insert(key, value);
            return map;
        };
        // An empty cell means the widget sits in a nested layout or outside the grid.
        QTest::newRow("titlebar") << "titlebar" << "KivTitleWidget" << ""
                                  << QVariantMap{{"minimumHeight", 30}, {"maximumHeight", 30}};
        QTest::newRow("label") << "label" << "QLabel" << "0,0,1,1" << QVariantMap{{"text", "audio"}};
        QTest::newRow("line") << "line" << "QFrame" << "0,1,1,3"
                              << QVariantMap{{"frameShape", int(QFrame::HLine)}, {"frameShadow", int(QFrame::Sunken)}};
        QTest::newRow("label_4") << "label_4" << "QLabel" << "1,1,1,1" << with(label, "text", "audioBitrate");
        QTest::newRow("comboBox_Abitrate") << "comboBox_Abitrate" << "CCustomComboBox" << "1,3,1,1" << combo;
        QTest::newRow("label_5") << "label_5" << "QLabel" << "2,1,1,1" << with(label, "text", "audioSampleRate");
        QTest::newRow("comboBox_samplerate") << "comboBox_samplerate" << "CCustomComboBox" << "2,3,1,1" << combo;
        QTest::newRow("label_6") << "label_6" << "QLabel" << "3,1,1,1" << with(label, "text", "channel");
        QTest::newRow("comboBox_channel") << "comboBox_channel" << "CCustomComboBox" << "3,3,1,1" << combo;
        QTest::newRow("label_7") << "label_7" << "QLabel" << "4,1,1,1" << with(label, "text", "mic");
        QTest::newRow("comboBox_mic") << "comboBox_mic" << "CCustomComboBox" << "4,3,1,1" << combo;
        QTest::newRow("label_8") << "label_8" << "QLabel" << "5,1,1,1" << with(label, "text", "speaker");
        QTest::newRow("comboBox_speaker") << "comboBox_speaker" << "CCustomComboBox" << "5,3,1,1" << combo;
        QTest::newRow("audioOffsetBtn")
            << "audioOffsetBtn" << "QPushButton" << "7,3,1,1"
            << QVariantMap{{"minimumSize", QSize(70, 24)}, {"maximumSize", QSize(70, 24)}, {"text", "audioOffset"}};
        QTest::newRow("label_2") << "label_2" << "QLabel" << "10,0,1,1" << QVariantMap{{"text", "video"}};
        QTest::newRow("line_2") << "line_2" << "QFrame" << "10,1,1,3" << QVariantMap{{"frameShadow", int(QFrame::Sunken)}};
        QTest::newRow("label_9") << "label_9" << "QLabel" << "11,1,1,1" << with(label, "text", "videoRatio");
        // The ratio buttons, the resolution list and the custom size fields sit in nested row
        // layouts, which rowsInTheirLayouts checks instead.
        QTest::newRow("radioButton_4_3") << "radioButton_4_3" << "QRadioButton" << "" << QVariantMap{{"text", "4:3"}};
        QTest::newRow("radioButton_16_9") << "radioButton_16_9" << "QRadioButton" << "" << QVariantMap{{"text", "16:9"}};
        QTest::newRow("radioButtonCustom") << "radioButtonCustom" << "QRadioButton" << "" << QVariantMap{{"text", "custom"}};
        QTest::newRow("label_11") << "label_11" << "QLabel" << "12,1,1,1" << with(label, "text", "resolution");
        QTest::newRow("comboBox_resolution") << "comboBox_resolution" << "CCustomComboBox" << "" << combo;
        QTest::newRow("widget_custom") << "widget_custom" << "QWidget" << "" << QVariantMap{{"minimumHeight", 26}};
        QTest::newRow("lineEdit_cx")
            << "lineEdit_cx" << "QLineEdit" << ""
            << QVariantMap{{"minimumSize", QSize(85, 24)}, {"maximumSize", QSize(85, 24)}, {"maxLength", 4}};
        QTest::newRow("label_15") << "label_15" << "QLabel" << "" << QVariantMap{{"text", "X"}};
        QTest::newRow("lineEdit_cy")
            << "lineEdit_cy" << "QLineEdit" << ""
            << QVariantMap{{"minimumSize", QSize(85, 24)}, {"maximumSize", QSize(85, 24)}, {"maxLength", 4}};
        QTest::newRow("label_10") << "label_10" << "QLabel" << "13,1,1,1" << with(label, "text", "videoBitrate");
        // The bitrate edit reuses the combo sizes.
        QTest::newRow("lineEdit_Vbitrate") << "lineEdit_Vbitrate" << "QLineEdit" << "13,3,1,1" << combo;
        QTest::newRow("label_12") << "label_12" << "QLabel" << "14,1,1,1" << QVariantMap{{"text", "Frame rate"}};
        QTest::newRow("spinBox_frameRate")
            << "spinBox_frameRate" << "QSpinBox" << "14,3,1,1"
            << QVariantMap{{"minimum", 2}, {"maximum", 30}, {"minimumHeight", 24}, {"maximumHeight", 24},
                           {"maximumWidth", 190}};
        QTest::newRow("checkBox_optimization")
            << "checkBox_optimization" << "QCheckBox" << "15,3,1,1"
            << QVariantMap{{"minimumHeight", 18}, {"maximumHeight", 18}, {"text", "desktop optimization"}};
        QTest::newRow("label_3") << "label_3" << "QLabel" << "18,0,1,1" << QVariantMap{{"text", "record"}};
        QTest::newRow("line_4") << "line_4" << "QFrame" << "18,1,1,3" << QVariantMap{{"frameShadow", int(QFrame::Raised)}};
        QTest::newRow("lineEdit_path")
            << "lineEdit_path" << "QLineEdit" << ""
            << QVariantMap{{"minimumSize", QSize(210, 24)}, {"maximumSize", QSize(210, 24)}, {"enabled", false},
                           {"readOnly", true}, {"inputMask", ""}};
        QTest::newRow("pushButton_select")
            << "pushButton_select" << "QPushButton" << ""
            << QVariantMap{{"minimumSize", QSize(60, 24)}, {"maximumSize", QSize(60, 24)}, {"enabled", false},
                           {"text", "select"}};
        QTest::newRow("checkBox_isSave")
            << "checkBox_isSave" << "QCheckBox" << "20,1,1,1"
            << QVariantMap{{"minimumHeight", 20}, {"maximumHeight", 20}, {"text", "isSave"}};
        QTest::newRow("doucumentLabel") << "doucumentLabel" << "QLabel" << "21,0,1,1"
                                        << QVariantMap{{"text", QString::fromUtf8("文档")}};
        QTest::newRow("docLine") << "docLine" << "QFrame" << "21,1,1,3" << QVariantMap{{"frameShadow", int(QFrame::Sunken)}};
        QTest::newRow("Checkbox_convert2FlashPPT") << "Checkbox_convert2FlashPPT" << "QCheckBox" << "22,1,1,3"
                                                   << QVariantMap{{"text", QString::fromUtf8("启用PPT动画转换")}};
    }

    void widgets()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, cell);
        QFETCH(QVariantMap, properties);
        QDialog dialog;
        Ui_CSystemSettingWindow form;
        // A new form is built for each row, so earlier rows do not affect this one.
        form.setupUi(&dialog);
        QWidget* widget = dialog.findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        QCOMPARE(cellOf(form.gridLayout_2, widget), cell);
        for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
            QVariant actual = widget->property(it.key().toLatin1().constData());
            // Enum properties such as frameShape come back with their enum type, so they are
            // converted to int to compare with the int in the table.
            if (it.value().type() == QVariant::Int)
                actual = actual.toInt();
            QVERIFY2(actual == it.value(), qPrintable(it.key()));
        }
        // All three line names carry the same horizontal gradient style.
        if (name == QLatin1String("line") || name.startsWith(QLatin1String("line_")) || name == QLatin1String("docLine"))
            QVERIFY(widget->styleSheet().contains(QLatin1String("qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0,stop: 0 #70b9f8,  stop: 1.0 #f7fbff)")));
    }

    void rowsInTheirLayouts()
    {
        QDialog dialog;
        Ui_CSystemSettingWindow form;
        form.setupUi(&dialog);
        QCOMPARE(form.horizontalLayout_2->indexOf(form.radioButton_4_3), 0);
        QCOMPARE(form.horizontalLayout_2->indexOf(form.radioButton_16_9), 1);
        QCOMPARE(form.horizontalLayout_2->indexOf(form.radioButtonCustom), 2);
        QCOMPARE(form.horizontalLayout_7->indexOf(form.comboBox_resolution), 0);
        QCOMPARE(form.horizontalLayout_7->indexOf(form.widget_custom), 1);
        QCOMPARE(form.horizontalLayout_8->indexOf(form.lineEdit_cx), 0);
        QCOMPARE(form.horizontalLayout_8->indexOf(form.label_15), 1);
        QCOMPARE(form.horizontalLayout_8->indexOf(form.lineEdit_cy), 2);
        QCOMPARE(form.horizontalLayout->indexOf(form.lineEdit_path), 0);
        QCOMPARE(form.horizontalLayout->indexOf(form.pushButton_select), 1);
        // The radio row's parent widget is the dialog, which the grid does not hold, so the row is
        // placed as a layout and not as a widget.
        QCOMPARE(cellOf(form.gridLayout_2, form.horizontalLayout_2->parentWidget()), QString());
        int row = 0;
        int column = 0;
        int rows = 0;
        int columns = 0;
        // Each layout is found by its index in the grid. The radio row and resolution row sit in
        // column 3 of rows 11 and 12, and the path row spans three columns from column 1 on row
        // 19.
        for (auto [layout, cell] : {std::make_pair(static_cast<QLayout*>(form.horizontalLayout_2), "11,3,1,1"),
                                    std::make_pair(static_cast<QLayout*>(form.horizontalLayout_7), "12,3,1,1"),
                                    std::make_pair(static_cast<QLayout*>(form.horizontalLayout), "19,1,1,3")}) {
            // Each call overwrites all four values, so reusing them between entries is harmless.
            form.gridLayout_2->getItemPosition(form.gridLayout_2->indexOf(layout), &row, &column, &rows, &columns);
            QCOMPARE(QStringLiteral("%1,%2,%3,%4").arg(row).arg(column).arg(rows).arg(columns), QLatin1String(cell));
        }
    }

    // What the dialog leaves of the form: the audio format rows hidden, the
    // document rows hidden outside document mode.
    void hiddenRows_data()
    {
        // Module 1 is the video layout and module 4 the document layout.
        QTest::addColumn<int>("module");
        QTest::newRow("video layout") << 1;
        QTest::newRow("document layout") << 4;
    }

    void hiddenRows()
    {
        QFETCH(int, module);
        // The login result sets the module before the dialog is built, because the dialog decides
        // what to hide when it is constructed.
        CRoomInfo::instance()->parseLoginResult(QStringLiteral(R"({"module":%1,"bitrate":1000})").arg(module));
        CSystemSettingWindow dialog;
        for (const char* name : {"label_4", "label_5", "label_6", "comboBox_Abitrate", "comboBox_samplerate",
                                 "comboBox_channel"})
            QVERIFY2(dialog.findChild<QWidget*>(QLatin1String(name))->isHidden(), name);
        for (const char* name : {"docLine", "doucumentLabel", "Checkbox_convert2FlashPPT"})
            QVERIFY2(dialog.findChild<QWidget*>(QLatin1String(name))->isHidden() == (module == 1), name);
        // The lists are filled although hidden.
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("comboBox_samplerate"))->count(), 3);
        // Three sample rates and two channel entries.
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("comboBox_channel"))->count(), 2);
        // After construction the dialog itself takes focus only on a click.
        QCOMPARE(dialog.focusPolicy(), Qt::ClickFocus);
    }
};

QTEST_MAIN(tst_CSystemSettingWindowForm)
#include "tst_CSystemSettingWindowForm.moc"
