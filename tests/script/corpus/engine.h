// The engine declarations the corpus programs use, as the engine's headers
// declare them: their functions are reached through the binding table.
typedef int Int;
typedef int I32;
typedef char Char;
typedef cchar CChar;
namespace MV
{
   struct Str
   {
   private:
      Char *_data;
      Int _capacity, _length;
   public:
      Str();
      Str(CChar *t);
      Str(const Str &s);
      ~Str();
      Str& operator=(const Str &s);
      Str& operator+=(I32 i);
      Str& operator+=(CChar *t);
      Str operator+(I32 i)const;
      Str operator+(CChar *t)const;
      Str operator+(const Str &s)const;
   };
   void LogN(const Str &text);
}
