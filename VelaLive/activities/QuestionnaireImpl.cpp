/*
 * Holds one questionnaire's title, ids, state, counts and key-ordered questions, and converts
 * title and questions to and from JSON of the form {"title", "subjects": [{"index", "type",
 * "content", "options": [{"index", "content", "correct"}]}]}. Service requests and reply parsing
 * for the same class are in QuestionnaireImpl_Service.cpp.
 */
#include "QuestionnaireImpl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject optionObject(const QS::Option &option)
{
    // Writing correct as 1 or 0 lets isCorrectValue read it back the same after a save and reload.
    return QJsonObject{
        {QStringLiteral("index"), option.index()},
        {QStringLiteral("content"), option.content()},
        {QStringLiteral("correct"), option.isCorrect() ? 1 : 0},
    };
}

QJsonObject subjectObject(const QS::Question &question)
{
    QJsonArray options;
    // Options are written in key order, with their index fields as stored, not renumbered.
    for (const QSharedPointer<QS::Option> &option : question.options())
        options.append(optionObject(*option));
    return QJsonObject{
        {QStringLiteral("index"), question.index()},
        {QStringLiteral("type"), question.type()},
        {QStringLiteral("content"), question.content()},
        {QStringLiteral("options"), options},
    };
}

// Only the number 1 marks a correct option; true or "1" do not.
bool isCorrectValue(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() == 1.0;
}

} // namespace

QuestionnaireImpl::QuestionnaireImpl(const QString &localId)
    : m_localId(localId)
{
}

void QuestionnaireImpl::insertQuestion(int key, QSharedPointer<QS::Question> question)
{
    m_questions.insert(key, question);
}

bool QuestionnaireImpl::removeQuestion(int key)
{
    return m_questions.remove(key) > 0;
}

void QuestionnaireImpl::clearQuestions()
{
    m_questions.clear();
}

QSharedPointer<QS::Question> QuestionnaireImpl::question(int key) const
{
    // With no questions, every key including 0 gets a placeholder; a negative key, or a key below
    // the count that the map lacks, gives null.
    if (key >= questionCount())
        return QS::createQuestion(QS::Placeholder);
    return m_questions.value(key);
}

QList<QSharedPointer<QS::Question>> QuestionnaireImpl::questions() const
{
    return m_questions.values();
}

const QString &QuestionnaireImpl::localId() const
{
    return m_localId;
}

void QuestionnaireImpl::setLocalId(const QString &id)
{
    m_localId = id;
}

const QString &QuestionnaireImpl::questionnaireId() const
{
    return m_questionnaireId;
}

void QuestionnaireImpl::setState(int state)
{
    m_state = state;
}

int QuestionnaireImpl::state() const
{
    return m_state;
}

void QuestionnaireImpl::setTitle(const QString &title)
{
    m_title = title;
}

const QString &QuestionnaireImpl::title() const
{
    return m_title;
}

bool QuestionnaireImpl::fromJson(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Only a parse error fails. A JSON array, or an object without these keys, still returns true
    // with the title set empty and nothing added.
    if (error.error != QJsonParseError::NoError)
        return false;

    const QJsonObject object = document.object();
    // The title is replaced, while the questions are appended after those already stored.
    m_title = object.value(QStringLiteral("title")).toString();
    const QJsonArray subjects = object.value(QStringLiteral("subjects")).toArray();
    for (const QJsonValue &entry : subjects) {
        const QJsonObject subject = entry.toObject();
        // A missing or non-numeric type reads as 0, a single choice; the value is not checked
        // against QuestionType.
        QSharedPointer<QS::Question> question =
            QS::createQuestion(subject.value(QStringLiteral("type")).toInt());
        question->setIndex(subject.value(QStringLiteral("index")).toInt());
        question->setContent(subject.value(QStringLiteral("content")).toString());
        const QJsonArray options = subject.value(QStringLiteral("options")).toArray();
        for (const QJsonValue &optionEntry : options) {
            const QJsonObject optionObject = optionEntry.toObject();
            QSharedPointer<QS::Option> option = QS::createOption();
            option->setContent(optionObject.value(QStringLiteral("content")).toString());
            option->setIndex(optionObject.value(QStringLiteral("index")).toInt());
            option->setCorrect(isCorrectValue(optionObject.value(QStringLiteral("correct"))));
            // Options take keys 0, 1, 2 in file order, whatever their index field says.
            question->insertOption(question->optionCount(), option);
        }
        // The next key is the current count, so three subjects read after questions under keys 0
        // and 1 get keys 2, 3 and 4.
        insertQuestion(questionCount(), question);
    }
    return true;
}

QString QuestionnaireImpl::toJson() const
{
    QJsonArray subjects;
    for (const QSharedPointer<QS::Question> &question : m_questions)
        subjects.append(subjectObject(*question));
    const QJsonObject object{
        {QStringLiteral("title"), m_title},
        {QStringLiteral("subjects"), subjects},
    };
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

int QuestionnaireImpl::questionCount() const
{
    return m_questions.size();
}

int QuestionnaireImpl::submitCount() const
{
    return m_submitCount;
}

namespace QS {

QSharedPointer<Questionnaire> createQuestionnaire(const QString &localId)
{
    return QSharedPointer<QuestionnaireImpl>::create(localId);
}

} // namespace QS
