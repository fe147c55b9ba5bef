// Writes an LHA archive with one member in the given method and header level 0:
//   java -cp /usr/share/java/jlha.jar MakeLzhFixture.java METHOD ARCHIVE FILE
import java.io.*;
import java.nio.file.*;
import java.util.Date;
import jp.gr.java_conf.dangan.util.lha.*;

public class MakeLzhFixture {
  public static void main(String[] args) throws Exception {
    File file = new File(args[2]);
    byte[] content = Files.readAllBytes(file.toPath());
    LhaHeader header = new LhaHeader(file.getName());
    header.setCompressMethod(args[0]);
    header.setHeaderLevel(0);
    header.setLastModified(new Date(file.lastModified()));
    try (LhaOutputStream out = new LhaOutputStream(new FileOutputStream(args[1]))) {
      out.putNextEntry(header);
      out.write(content);
      out.closeEntry();
    }
  }
}
